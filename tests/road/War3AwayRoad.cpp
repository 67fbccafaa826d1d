// A War3 folder that goes away during a game (its disk unmounted while War3
// runs) and comes back while the user stays logged in: the game's end finds
// it away and says so once, and the main window's game watch puts War3's own
// files back within seconds of the folder's return.
#include "RoadFixture.h"

#include "client/catalog/GameTable.h"
#include "client/game/start/GameStart.h"
#include "client/game/start/War3Folder.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/UserConfig.h"
#include "testkit/net/EventWait.h"
#include "testkit/war3/SampleWar3Folder.h"
#include "testkit/war3/War3StartRecord.h"
#include "tests/client/game/start/FolderFiles.h"

#include <QDir>
#include <QFile>
#include <signal.h>

namespace korvath::road {
namespace {

TEST_F(Road, AWar3FolderThatComesBackWhileLoggedInIsPutBackWithinSeconds) {
    const QString staged = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
    for (const char* file : {"libTessin.so", "libBrevane.so", "war3files/War3.exe"}) {
        QFile::remove(program_.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(QFile::copy(staged + QLatin1Char('/') + QLatin1String(file), program_.filePath(QString::fromLatin1(file)))) << file;
    }
    qputenv("KORVATH_USER_DATA", QFile::encodeName(program_.filePath(QStringLiteral("user"))));

    frmMain& main = StartLoggedInWithRoomLine();
    StartRoomEntry(1, 1);
    ASSERT_TRUE(testkit::WaitUntil([] { return InRoom(); }, 5000));
    const QString exe = testkit::MakeSampleWar3Folder(program_.filePath(QStringLiteral("games/Warcraft III")));
    const QString folder = War3Folder::GameFolder(exe);
    const QString away = program_.filePath(QStringLiteral("games/unmounted"));
    const QMap<QString, QByteArray> before = test::FolderFiles(folder);
    UserConfig().GameCfgList.Write(1)->gamepath = exe;

    StartGame(Catalog().CurGameId, false);
    ASSERT_EQ(Catalog().GameList.at(1)->runState, 2);
    qint64 pid = 0;
    ASSERT_TRUE(testkit::WaitUntil(
        [&] {
            const auto records = testkit::ReadWar3StartRecords();
            if (!records.empty()) pid = records.back().value(QStringLiteral("pid")).toInteger();
            return pid > 0;
        },
        20000))
        << "the stand-in War3 did not record its start";
    ASSERT_NE(test::FolderFiles(folder), before) << "the client's files are in place";

    // From here the test ticks the game watch itself, 200 ms of its clock a tick.
    main.Logic().Timers().SetOn(MainTimer::TimerEnterRoom, false);
    const auto ticksUntil = [&main](const std::function<bool()>& done) {
        int ticks = 0;
        for (; !done() && ticks < 20; ++ticks) main.TimerWork().Watch().Step();
        return ticks;
    };
    ASSERT_TRUE(QDir().rename(QDir::cleanPath(folder), away)) << "the disk goes away during the game";
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
    ASSERT_TRUE(testkit::WaitUntil([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }, 10000));
    EXPECT_LE(ticksUntil([] { return Catalog().GameList.at(1)->runState == 0; }), 10);
    ASSERT_EQ(boxes_.size(), 1) << boxes_.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes_.front().contains(QStringLiteral("现在不可用"))) << boxes_.front().toStdString();
    ticksUntil([] { return false; });
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing is made at the folder's path while it is away";

    ASSERT_TRUE(QDir().rename(away, QDir::cleanPath(folder))) << "the disk is back";
    EXPECT_LE(ticksUntil([&] { return test::FolderFiles(folder) == before; }), 10) << "within 2 s";
    EXPECT_EQ(test::FolderFiles(folder), before) << "War3's own files are back, and nothing the swap added stays";
    EXPECT_EQ(boxes_.size(), 1) << "said once";
    qunsetenv("KORVATH_USER_DATA");
}

}  // namespace
}  // namespace korvath::road
