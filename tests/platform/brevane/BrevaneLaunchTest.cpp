#include "platform/brevane/LaunchArguments.h"
#include "tests/platform/process/ChildReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace platform::brevane {
namespace {

bool WaitFor(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

using Shell = int32_t (*)(const char*, const char*, const char*);

// ShellProcessWithDll of the staged library; none when it cannot be had.
Shell StagedShell() {
    const QString path = QDir(QString::fromLocal8Bit(qgetenv("KORVATH_PROGRAM_DIR"))).filePath(QStringLiteral("libBrevane.so"));
    void* library = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Shell>(dlsym(library, "ShellProcessWithDll")) : nullptr;
}

TEST(LaunchArgumentsTest, BlanksSeparateQuotesGroupAndNothingElseIsSpecial) {
    const struct {
        std::string text;
        std::vector<std::string> arguments;
    } cases[] = {
        {"-window \"a b\" ;x $(y)", {"-window", "a b", ";x", "$(y)"}},
        {"", {}},
        {"  -a \t -b  ", {"-a", "-b"}},
        {"-opengl \"\"", {"-opengl", ""}},
        {"pre\"fix x\"post", {"prefix xpost"}},
        {"`id` | rm", {"`id`", "|", "rm"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitArguments(c.text), c.arguments) << c.text;
}

// A program that writes what it was given; no shell ever sees the arguments.
TEST(BrevaneLaunchTest, StartsTheProgramWithItsArgumentListModuleAndFolderAndReapsIt) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("seen.txt"));
    const QString program = dir.filePath(QStringLiteral("War3.exe"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n{ printf '%s\\n' \"$KORVATH_GAME_MODULE\" \"$(pwd -P)\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; "
                 "done; } > \"$KORVATH_BREVANE_TEST_OUT.part\"\nmv \"$KORVATH_BREVANE_TEST_OUT.part\" \"$KORVATH_BREVANE_TEST_OUT\"\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    setenv("KORVATH_BREVANE_TEST_OUT", out.toLocal8Bit().constData(), 1);
    setenv("KORVATH_GAME_MODULE", "inherited", 1);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    const Shell shell = StagedShell();
    ASSERT_NE(shell, nullptr) << dlerror();
    const int32_t pid = shell("/opt/k/libMorlith.so", program.toUtf8().constData(), "-window \"a b\" ;x $(y)");
    QDir::setCurrent(before);
    unsetenv("KORVATH_GAME_MODULE");
    ASSERT_GT(pid, 0);

    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(out); }));
    QFile seen(out);
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    EXPECT_EQ(seen.readAll(), QByteArray("/opt/k/libMorlith.so\n") + QFileInfo(dir.path()).canonicalFilePath().toUtf8() +
                                  "\n[-window]\n[a b]\n[;x]\n[$(y)]\n");
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }))
        << "the ended child stays a zombie";

    EXPECT_EQ(shell("/m.so", dir.filePath(QStringLiteral("missing")).toUtf8().constData(), ""), 0);
    EXPECT_EQ(shell("/m.so", "", ""), 0);
}

// War3 gets the user's environment with the module's path, none of the
// client's descriptors, and a process group of its own that the game watch
// follows.
TEST(BrevaneLaunchTest, War3GetsTheUsersEnvironmentNoneOfTheClientsDescriptorsAndItsOwnGroup) {
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report"));
    const QString program = dir.filePath(QStringLiteral("War3.exe"));
    ASSERT_TRUE(QFile::link(QStringLiteral(KORVATH_CHILD_REPORT_PROGRAM), program));
    setenv("KORVATH_CHILD_REPORT", report.toLocal8Bit().constData(), 1);
    const std::vector<std::string> expected = ::test::EnvironmentWith({"KORVATH_GAME_MODULE=/opt/k/libMorlith.so"});
    const char* before = getenv("QT_XCB_NO_MITSHM");
    const std::string kept = before ? before : "";
    setenv("QT_XCB_NO_MITSHM", "1", 1);
    const int leftOpen = open("/dev/null", O_RDONLY);

    const Shell shell = StagedShell();
    ASSERT_NE(shell, nullptr) << dlerror();
    const int32_t pid = shell("/opt/k/libMorlith.so", program.toUtf8().constData(), "-window");
    close(leftOpen);
    if (before) setenv("QT_XCB_NO_MITSHM", kept.c_str(), 1);
    else unsetenv("QT_XCB_NO_MITSHM");
    unsetenv("KORVATH_CHILD_REPORT");
    ASSERT_GT(pid, 0);

    const std::optional<::test::ChildReport> seen = ::test::AwaitChildReport(report.toStdString());
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(::test::OnlyStandardDescriptors(seen->fds)) << seen->fds.back();
    EXPECT_EQ(seen->env, expected);
    EXPECT_EQ(seen->args, std::vector<std::string>{"-window"});
    EXPECT_EQ(seen->group, pid);
}

}  // namespace
}  // namespace platform::brevane
