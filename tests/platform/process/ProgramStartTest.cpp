#include "platform/process/ProgramStart.h"

#include "tests/platform/process/ChildReport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Descriptors left open on exec, as a library (the web engine's, the sound
// system's) may leave them, and the variables a program sets for its own
// libraries, which are ours to close and to keep.
TEST(ProgramStartTest, AProgramGetsTheStandardDescriptorsAloneTheUsersEnvironmentAndASessionOfItsOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string report = dir.filePath(QStringLiteral("report")).toStdString();
    setenv("KORVATH_CHILD_REPORT", report.c_str(), 1);
    // One of our own variables, set in the process as a test or a script of
    // ours does: it goes on.
    setenv("KORVATH_CHILD_MARK", "kept", 1);
    const std::vector<std::string> expected = test::EnvironmentWith();
    const char* own[] = {"QT_QPA_PLATFORM", "QT_XCB_NO_MITSHM", "QTWEBENGINE_CHROMIUM_FLAGS"};
    std::vector<std::string> before;
    for (const char* name : own) before.push_back(getenv(name) ? getenv(name) : "");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_XCB_NO_MITSHM", "1", 1);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 1);
    const int leftOpen = open("/dev/null", O_RDONLY);
    int pair[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);

    std::string error;
    const pid_t pid = StartProgram(KORVATH_CHILD_REPORT_PROGRAM, {"a b", "$(x)"}, dir.path().toStdString(), ChildEnvironment(), &error);
    for (size_t i = 0; i < std::size(own); ++i) {
        if (before[i].empty()) unsetenv(own[i]);
        else setenv(own[i], before[i].c_str(), 1);
    }
    unsetenv("KORVATH_CHILD_MARK");
    unsetenv("KORVATH_CHILD_REPORT");
    close(leftOpen);
    close(pair[0]);
    close(pair[1]);
    ASSERT_GT(pid, 0) << error;

    const std::optional<test::ChildReport> seen = test::AwaitChildReport(report);
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(test::OnlyStandardDescriptors(seen->fds)) << seen->fds.back();
    EXPECT_EQ(seen->env, expected);
    EXPECT_EQ(seen->args, (std::vector<std::string>{"a b", "$(x)"}));
    EXPECT_EQ(seen->folder, QDir(dir.path()).canonicalPath().toStdString());
    EXPECT_EQ(seen->pid, pid);
    EXPECT_EQ(seen->group, pid) << "its own process group";
    EXPECT_EQ(seen->session, pid) << "its own session";
}

// A program started by one of ours gets the environment ours was started
// with, whatever ours and its libraries set since (the web engine sets
// force_s3tc_enable in the client, the display set-up QT_QPA_PLATFORM) or
// removed, and our own KORVATH_… variables as they are when it starts. Kept
// at the start, it holds even after the kernel's copy is written over.
TEST(ProgramStartTest, AProgramGetsTheEnvironmentOursWasStartedWithAndNothingOurLibrariesSetSince) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string report = dir.filePath(QStringLiteral("report")).toStdString();
    // The sanitizers' options of the test run, which the probe needs as well.
    std::vector<std::string> sanitizers;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = getenv(name)) sanitizers.push_back(std::string(name) + "=" + value);
    }
    std::vector<std::string> given{"USER_VAR=mine", "LANG=C.UTF-8", "QT_QPA_PLATFORM=wayland",
                                   "KORVATH_CHILD_REPORT=" + report, "KORVATH_PROBE_GONE=1"};
    given.insert(given.end(), sanitizers.begin(), sanitizers.end());
    std::vector<std::string> expected{"USER_VAR=mine", "LANG=C.UTF-8", "QT_QPA_PLATFORM=wayland",
                                      "KORVATH_CHILD_REPORT=" + report, "KORVATH_PROBE_SET=now"};
    expected.insert(expected.end(), sanitizers.begin(), sanitizers.end());
    std::sort(expected.begin(), expected.end());
    for (const char* when : {"keep", "first-start"}) {
        SCOPED_TRACE(when);
        std::remove(report.c_str());
        std::string error;
        ASSERT_GT(StartProgram(KORVATH_START_ENV_PROBE, {KORVATH_CHILD_REPORT_PROGRAM, when}, std::string(), given, &error), 0)
            << error;
        const std::optional<test::ChildReport> seen = test::AwaitChildReport(report);
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->env, expected);
    }
}

TEST(ProgramStartTest, AProgramThatCannotStartIsZeroWithTheReason) {
    std::string error;
    EXPECT_EQ(StartProgram("/nonexistent/program", {}, std::string(), ChildEnvironment(), &error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(StartProgram(std::string(), {}, std::string(), {}, &error), 0);
}

}  // namespace
}  // namespace platform
