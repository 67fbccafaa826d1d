/*
 * Fixes two deadlines when the object is made, one for ordinary waits and one for the tear-down,
 * and polls conditions against the first.
 */
#include "RunBound.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtGlobal>

namespace idlebench {
namespace {

constexpr qint64 kTearDownMs = 30000;
constexpr qint64 kExitMs = 5000;

}  // namespace

RunBound::RunBound(qint64 byHandMs) {
    bool given = false;
    const qint64 timeoutMs = qEnvironmentVariableIntValue("KORVATH_TEST_TIMEOUT", &given) * qint64{1000};
    if (given && timeoutMs > 0) {
        // A timeout of 120 s ends the waits at 90 s and the tear-down at 115 s; one of 20 s leaves
        // the waits 0 and the tear-down 15 s.
        waits_.setRemainingTime(qMax<qint64>(timeoutMs - kTearDownMs, 0));
        tearDown_.setRemainingTime(qMax<qint64>(timeoutMs - kExitMs, 0));
    } else {
        waits_.setRemainingTime(byHandMs);
        tearDown_.setRemainingTime(byHandMs + kTearDownMs);
    }
}

QString RunBound::WaitFor(const QString& what, const std::function<bool()>& done,
                          const std::function<bool()>& over) const {
    QElapsedTimer waited;
    waited.start();
    // `done` is asked before the bound, so what already holds succeeds even with no time left.
    while (!done()) {
        const QString after = QStringLiteral(" after %1 s").arg(static_cast<double>(waited.elapsed()) / 1000.0, 0, 'f', 1);
        if (over && over()) return what + QStringLiteral(": it can no longer come") + after;
        if (waits_.hasExpired()) return what + QStringLiteral(": not there when the run's bound came") + after;
        QThread::msleep(100);
    }
    return {};
}

int RunBound::RemainingMs() const { return static_cast<int>(waits_.remainingTime()); }

int RunBound::RemainingInTearDownMs() const { return static_cast<int>(tearDown_.remainingTime()); }

}  // namespace idlebench
