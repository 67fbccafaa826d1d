// A test's private X display is a number of its own, the next one where
// another server holds it; it ends with the test's process, also when the
// test crashes, so that no X server of a failed run stays behind.
#include "testkit/display/VirtualDisplay.h"

#include "testkit/display/ChildOfThisProcess.h"

#include "testkit/common/TestTimeout.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace {

// Whether process `pid` ends within `withinMs` (or has ended already).
bool Ends(pid_t pid, int withinMs) {
    // glibc 2.36's <sys/pidfd.h> declares its call without C linkage.
    const auto handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0) return true;
    pollfd ended{handle, POLLIN, 0};
    const bool done = ::poll(&ended, 1, withinMs) == 1;
    ::close(handle);
    return done;
}

// What is left of the test's own timeout, less the time its report takes.
int TestBoundMs() { return qMax(testkit::TestTimeoutSeconds() - 30, 0) * 1000; }

TEST(VirtualDisplay, TakesTheNextNumberWhereAnotherServerHoldsItsOwn) {
    if (!testkit::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    const QDeadlineTimer bound(TestBoundMs());
    // Another server on the number the display would take first (or
    // whatever holds it already, where that server ends at once).
    const QString taken = QStringLiteral(":%1").arg(testkit::VirtualDisplay::NextNumber());
    QProcess other;
    testkit::EndWithThisProcess(other);
    other.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                {taken, QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray written;
    while (!written.endsWith('\n') && other.state() != QProcess::NotRunning && !bound.hasExpired()) {
        other.waitForReadyRead(200);
        written += other.readAllStandardOutput();
    }
    ASSERT_TRUE(written.endsWith('\n') || other.state() == QProcess::NotRunning)
        << "the other server named no display within the test's bound";

    testkit::VirtualDisplay display;
    const QString why = display.Start(QStringLiteral("320x240x24"), static_cast<int>(bound.remainingTime()));
    other.kill();
    other.waitForFinished(static_cast<int>(bound.remainingTime()));
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    EXPECT_FALSE(display.Name().isEmpty());
    EXPECT_NE(display.Name(), taken);
}

TEST(VirtualDisplay, EndsWhenTheTestProcessCrashes) {
    if (!testkit::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString record = folder.filePath(QStringLiteral("server.pid"));
    // A test process of its own, which starts its display, notes the
    // server's process and crashes.
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        testkit::VirtualDisplay display;
        QFile pid(record);
        if (display.Start(QStringLiteral("320x240x24"), 30000).isEmpty() && pid.open(QIODevice::WriteOnly))
            pid.write(QByteArray::number(display.ProcessId()));
        pid.close();
        std::abort();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(test, &status, 0), test);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    QFile pid(record);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly)) << "the display did not start";
    const auto server = static_cast<pid_t>(pid.readAll().toLongLong());
    ASSERT_GT(server, 0);
    const bool ended = Ends(server, 20000);
    if (!ended) ::kill(server, SIGKILL);
    EXPECT_TRUE(ended) << "Xvfb " << server << " outlived the crashed test";
}

}  // namespace
