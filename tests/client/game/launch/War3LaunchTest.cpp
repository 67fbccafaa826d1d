// The whole launch on this machine: the real launch library starts the
// stand-in War3 from the staged "war3files", which links back through the
// real game-link library and records what it got.
#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/start/GameStart.h"
#include "client/game/RoomConfigFile.h"
#include "client/game/start/War3Folder.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "platform/mpq/MpqLibrary.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/process/ProcessList.h"
#include "testkit/war3/SampleWar3Folder.h"
#include "testkit/war3/War3Scope.h"
#include "testkit/war3/War3StartRecord.h"
#include "tests/client/game/start/FolderFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <thread>

namespace korvath {
namespace {

bool WaitFor(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Whatever the test leaves when it stops early is undone here: the hooks
// that point at its locals, the process-wide state, and every War3 it
// started (each one records its start in the test's own user data folder).
// It sees only the War3s it starts: another program's on the machine must
// not decide it.
class War3LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("KORVATH_USER_DATA", dir.filePath(QStringLiteral("user")).toLocal8Bit());
        testkit::SeeOnlyTheWar3sUnder(dir.path());
    }
    void TearDown() override {
        for (const QJsonObject& record : testkit::ReadWar3StartRecords()) {
            const auto pid = static_cast<pid_t>(record.value(QStringLiteral("pid")).toInteger());
            if (pid <= 0 || !QFile::exists(QStringLiteral("/proc/%1").arg(pid))) continue;
            kill(pid, SIGTERM);
            EXPECT_TRUE(WaitFor([pid] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); })) << "War3 " << pid;
        }
        SetSystemMessageBoxHandler(nullptr);
        SetMessageBoxPool(nullptr);
        GameStartLinks() = {};
        GameStart() = {};
        Catalog() = {};
        UserConfig() = {};
        ShellMain() = {};
        ProgramWindows() = {};
        MyLogin() = {};
        platform::SetProgramFolder(QString());
        platform::SetProcessScope(nullptr);
        qunsetenv("KORVATH_USER_DATA");
    }

    QTemporaryDir dir;
};

TEST_F(War3LaunchTest, TheStandInWar3IsStartedWithItsArgumentsModuleAndMessagesAndTheFolderComesBack) {
    const QString program = QString::fromLocal8Bit(qgetenv("KORVATH_PROGRAM_DIR"));
    platform::SetProgramFolder(program);
    const QString exe = testkit::MakeSampleWar3Folder(dir.filePath(QStringLiteral("Warcraft III")));
    ASSERT_FALSE(exe.isEmpty());
    const QString folder = War3Folder::GameFolder(exe);
    const QMap<QString, QByteArray> before = test::FolderFiles(folder);

    Catalog() = {};
    GameInfo war3;
    war3.id = 1;
    war3.ex = QStringLiteral("War3.exe");
    Catalog().GameList.append(war3);
    Catalog().CurGameId = 1;
    UserConfig() = {};
    UserConfig().GameCfgList.append(GameCfg{1, QStringLiteral("War3.exe"), exe, QStringLiteral("-window \"a b\"")});
    UserConfig().UserCfgList.append(UserCfg{});
    UserConfig().UserCfgList.Write(1)->keycode.append(KeyCfg{});
    UserConfig().UserCfgList.Write(1)->showhp.append(1);
    UserConfig().CurUserCfgIdx = 1;
    ShellMain() = {};
    ProgramWindows() = {};
    MyLogin() = {};
    ShellMain().MyInfo.nickName = QStringLiteral("tester_1");
    GameStart() = {};
    GameStartLinks() = {};
    GameStartLinks().gameLinkState = [] { return 7; };
    platform::Mpq().MpqInitialize();
    QStringList boxes;
    SetSystemMessageBoxHandler([&](const QString& text) { boxes << text; });
    SetMessageBoxPool([](const MsgBoxRequest&) {});
    ASSERT_TRUE(SetConfigInfo(QStringLiteral("127.0.0.1"), 40000, QString(), 1001));

    StartGame(1, false);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Catalog().GameList.at(1)->runState, 2);

    QJsonObject record;
    ASSERT_TRUE(WaitFor([&] {
        const auto records = testkit::ReadWar3StartRecords();
        if (records.empty()) return false;
        record = records.back();
        return record.value(QStringLiteral("messages")).toArray().size() >= 4;
    })) << QJsonDocument(record).toJson().constData();
    EXPECT_EQ(record.value(QStringLiteral("arguments")).toArray(), (QJsonArray{QStringLiteral("-window"), QStringLiteral("a b")}));
    EXPECT_EQ(QDir(record.value(QStringLiteral("folder")).toString()).canonicalPath(), QDir(program).canonicalPath());
    EXPECT_EQ(record.value(QStringLiteral("module")).toString(), program + QStringLiteral("/libMorlith.so"));
    EXPECT_EQ(record.value(QStringLiteral("roomConfig")).toString(),
              QString::fromLatin1(QByteArray("127.0.0.1\r\n40000\r\n\r\n1001\r\n").toHex()));
    EXPECT_EQ(record.value(QStringLiteral("userlocal")).toString(), QString::fromLatin1(QByteArray("tester_1\0", 9).toHex()));
    QList<int> types;
    for (const auto& message : record.value(QStringLiteral("messages")).toArray()) types << message.toObject().value(QStringLiteral("type")).toInt();
    EXPECT_EQ(types, (QList<int>{4, 5, 3, 6}));
    const QJsonObject folderMessage = record.value(QStringLiteral("messages")).toArray().at(1).toObject();
    EXPECT_EQ(QByteArray::fromHex(folderMessage.value(QStringLiteral("text")).toString().toLatin1()), folder.toUtf8());

    const qint64 pid = record.value(QStringLiteral("pid")).toInteger();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
    ASSERT_TRUE(WaitFor([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); })) << "ended and reaped";
    RestoreGameFiles(1);
    EXPECT_EQ(test::FolderFiles(folder), before) << "War3's own files are back, and the run-time files the swap added went";
}

}  // namespace
}  // namespace korvath
