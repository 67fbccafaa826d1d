#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <functional>

namespace idlebench {

// How long the run may wait. In the test run ctest ends the program after
// KORVATH_TEST_TIMEOUT seconds (the test's environment names it): its waits
// end 30 s before that, which leaves the tear-down the time to end the
// client and the servers, and its tear-down's waits 5 s before. A run by
// hand has no such bound and waits as long as its scenes may take.
class RunBound {
public:
    explicit RunBound(qint64 byHandMs);

    // Lets `done` be asked every 100 ms until it holds, `over` holds (what is
    // waited for can no longer come: the process that would bring it ended)
    // or the bound is reached. Answers, when `done` did not hold, why:
    // "<what>: <why>", with the seconds it waited.
    QString WaitFor(const QString& what, const std::function<bool()>& done,
                    const std::function<bool()>& over = {}) const;

    // What is left for a wait of another kind, and for a tear-down's.
    int RemainingMs() const;
    int RemainingInTearDownMs() const;

private:
    QDeadlineTimer waits_;
    QDeadlineTimer tearDown_;
};

}  // namespace idlebench
