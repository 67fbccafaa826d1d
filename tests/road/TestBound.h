// The waits of a stretch last as long as the test's own bound allows: ctest
// ends a test program after KORVATH_TEST_TIMEOUT seconds (the test
// environment names it; 300 when a test is run by hand), and the waits of a
// stretch end a minute before that, counted from the stretch's start. So a
// slow machine makes a stretch slower, not red; a wait for something that
// never comes still fails the stretch, saying what it waited for and how
// long, and leaves its tear-down the time to end War3 and the threads. The
// tear-down's own waits end where the process's exit, with its leak check,
// still has its time.
#pragma once

#include "testkit/common/TestTimeout.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <functional>
#include <string_view>

namespace korvath::road {

class TestBound {
public:
    TestBound() : deadline_(qMax<qint64>(TimeoutMs() - kTearDownMs, 0)), end_(qMax<qint64>(TimeoutMs() - kExitMs, 0)) {}

    // Lets events run until `done` holds or the bound is near; a failure
    // says how long it waited until `what` ("the login window shows").
    ::testing::AssertionResult WaitUntil(std::string_view what, const std::function<bool()>& done) const {
        return Wait(what, done, deadline_);
    }
    // The same for a helper that answers with a value of its own: a failure
    // is recorded, and the answer is whether `done` held.
    bool WaitOrFail(std::string_view what, const std::function<bool()>& done) const {
        const ::testing::AssertionResult reached = WaitUntil(what, done);
        if (!reached) ADD_FAILURE() << reached.message();
        return static_cast<bool>(reached);
    }
    // The same for a tear-down, until the process's exit is near.
    ::testing::AssertionResult WaitInTearDown(std::string_view what, const std::function<bool()>& done) const {
        return Wait(what, done, end_);
    }
    // What is left of the bound, for a wait of another kind.
    int RemainingMs() const { return static_cast<int>(deadline_.remainingTime()); }
    int RemainingInTearDownMs() const { return static_cast<int>(end_.remainingTime()); }

private:
    static constexpr qint64 kTearDownMs = 60000;
    static constexpr qint64 kExitMs = 15000;

    static qint64 TimeoutMs() { return testkit::TestTimeoutSeconds() * qint64{1000}; }
    static ::testing::AssertionResult Wait(std::string_view what, const std::function<bool()>& done,
                                           const QDeadlineTimer& until) {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (until.hasExpired())
                return ::testing::AssertionFailure()
                       << "waited " << waited.elapsed() / 1000.0 << " s (to the test's bound) until " << what;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return ::testing::AssertionSuccess();
    }

    QDeadlineTimer deadline_;
    QDeadlineTimer end_;
};

}  // namespace korvath::road
