/*
 * Waits by running the calling thread's Qt events in short turns, testing the condition before
 * each turn, so one that already holds returns at once.
 */
#include "testkit/net/EventWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace testkit {

namespace {

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

constexpr int kLeastBoundMs = 30000;

}  // namespace

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    return RunEventsUntil(done, std::max(timeoutMs, kLeastBoundMs));
}

void RunEventsFor(int ms) {
    // Goes past WaitUntil, whose least bound would stretch a short pause to 30 seconds.
    RunEventsUntil([] { return false; }, ms);
}

}  // namespace testkit
