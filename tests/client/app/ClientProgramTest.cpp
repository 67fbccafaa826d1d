// The staged client program itself, run as a process the way `launch` starts
// it: a second start, which brings the first to the front, and the system's
// request to end.
#include "StartupFixture.h"
#include "client/app/Main.h"
#include "client/catalog/GameTable.h"
#include "client/shellmain/ClientTitles.h"
#include "client/shellmain/UserConfig.h"
#include "client/support/ErrorLog.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/single/WindowChannel.h"
#include "tests/platform/paths/KilledSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace korvath::test {
namespace {

constexpr int kStartMs = 60000;  // a sanitized client with its skin takes a while to show
constexpr int kEndMs = 10000;

class ClientProgram : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("/Korvath"),
                                Path(QStringLiteral("Korvath"))));
    }
    void Start(QProcess& client) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("KORVATH_USER_DATA"), Path(QStringLiteral("user")));
        environment.insert(QStringLiteral("KORVATH_LOG"), QStringLiteral("1"));
        // Nothing answers there: the client stays at its login window.
        environment.insert(QStringLiteral("KORVATH_WEB_HOST"), QStringLiteral("127.0.0.1:9"));
        environment.insert(QStringLiteral("KORVATH_SERVER_LINES"), QStringLiteral("127.0.0.9,127.0.0.9,127.0.0.9"));
        // What is looked at is how the process ends; the leak check has tests of its own.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(Path(QStringLiteral("Korvath")), {QStringLiteral("launch")});
        ASSERT_TRUE(client.waitForStarted());
    }
    static bool Ended(QProcess& client, int withinMs) {
        QElapsedTimer waited;
        waited.start();
        while (client.state() != QProcess::NotRunning && waited.elapsed() < withinMs) {
            client.waitForFinished(50);
            QCoreApplication::processEvents();
        }
        return client.state() == QProcess::NotRunning;
    }
    static bool Answers(int withinMs) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < withinMs) {
            if (platform::AskWindowToFront(ClientWindowTitle, 500) == platform::FrontAnswer::Raised) return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        }
        return false;
    }
    // The lines of the clients' log that say a window came to the front.
    QStringList Raised() {
        QFile log(Path(QStringLiteral("user/") + QLatin1String(kLogFileName)));
        QStringList lines;
        if (!log.open(QIODevice::ReadOnly)) return lines;
        for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("RestoreClientWindow:"))) lines << line;
        return lines;
    }
};

TEST_F(ClientProgram, ASecondStartRaisesTheFirstAndEndsAndTheSystemsEndRequestEndsTheFirstWithCodeZero) {
    QProcess first;
    Start(first);
    ASSERT_TRUE(Answers(kStartMs)) << "the first client shows its login window";
    const QStringList before = Raised();

    QProcess second;
    Start(second);
    ASSERT_TRUE(Ended(second, kStartMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The first client brought its login window to the front for the second.
    const QStringList after = Raised();
    ASSERT_EQ(after.size(), before.size() + 1) << after.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(after.last().endsWith(QStringLiteral("RestoreClientWindow:  \"") + ClientWindowTitle +
                                      QStringLiteral("\" to the front")))
        << after.last().toStdString();

    first.terminate();  // SIGTERM
    ASSERT_TRUE(Ended(first, kEndMs));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(platform::AskWindowToFront(ClientWindowTitle, 500), platform::FrontAnswer::NoWindow);
}

// Another user (a user data folder of its own) starts the client from the
// same program folder while the first runs: the saves of the two would undo
// each other, so the second says so and ends without reading or writing the
// folder's files, and without the start's sweep of what a killed run of its
// own left (here a save of its War3 swap record). Once the first has ended,
// it starts, and sweeps.
TEST_F(ClientProgram, AClientOfAnotherUserOnTheSameFolderSaysSoAndTouchesNothingThere) {
    QProcess first;
    Start(first);
    ASSERT_TRUE(Answers(kStartMs)) << "the first client shows its login window";
    const QByteArray config = ReadFile(QStringLiteral("userconfig.xml"));
    ASSERT_FALSE(config.isEmpty());

    platform::SetUserDataFolder(Path(QStringLiteral("other")));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("other"))));
    const QString leftover =
        Path(QStringLiteral("other/")) + platform::test::LeaveKilledSave(Path(QStringLiteral("other/war3swap.json")));
    Main({QStringLiteral("launch")});
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("另一个用户正在运行此文件夹中的Korvath对战平台，请等它退出后再启动。"));
    EXPECT_EQ(boxes_[0].title, QStringLiteral("Korvath对战平台"));
    EXPECT_EQ(boxes_[0].icon, SystemBoxIcon::Information);
    EXPECT_EQ(LoginWindow(), nullptr);
    EXPECT_EQ(UserConfig().UserCfgXml, nullptr);
    EXPECT_EQ(Catalog().GameNum(), 0);
    EXPECT_EQ(ends_, 0);
    CloseBox(0);
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(ReadFile(QStringLiteral("userconfig.xml")), config);
    EXPECT_TRUE(QFile::exists(leftover)) << "no sweep before the folder is this client's";

    first.terminate();
    ASSERT_TRUE(Ended(first, kEndMs));
    ReleaseStartup();
    boxes_.clear();
    Main({QStringLiteral("launch")});
    EXPECT_TRUE(boxes_.isEmpty()) << BoxTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(LoginWindow(), nullptr);
    EXPECT_FALSE(QFile::exists(leftover));
}

}  // namespace
}  // namespace korvath::test
