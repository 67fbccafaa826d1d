// Checks before the start: in a room whose map the War3 folder lacks, the
// host's start opens the missing-map window instead of War3; the map comes
// from the web host into "Maps\Download" with its progress on the bar, and
// the next start finds it and starts War3.
#include "RoadFixture.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/GameFileRestore.h"
#include "client/game/maps/MapDownWindow.h"
#include "client/game/start/War3Folder.h"
#include "client/game/team/Team.h"
#include "client/shellmain/FormCalls.h"
#include "client/settings/ClickImage.h"
#include "client/settings/War3KeyWindow.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/widgets/iButton.h"
#include "testkit/net/RoomScenario.h"
#include "testkit/war3/SampleWar3Folder.h"
#include "testkit/war3/War3StartRecord.h"
#include "testkit/web/FaultyHttpHost.h"
#include "testkit/web/SampleMaps.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSet>
#include <signal.h>

namespace korvath::road {
namespace {

// The room server tells the user, owner of the host, that the owner's slot
// is ready: the game of the host starts.
void OwnerReady(testkit::PlatformLinks& links) {
    const std::optional<testkit::RoomScenario> ready = testkit::ParseRoomScenario(QStringLiteral("after 0\nsend 69 1|0|3\n"));
    ASSERT_TRUE(ready.has_value());
    links.Scenario().Play(*ready);
}

QByteArray Md5Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
}

TEST_F(Road, AMissingMapIsDownloadedBeforeTheStart) {
    const QString staged = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
    for (const char* file : {"libTessin.so", "libBrevane.so", "war3files/War3.exe"}) {
        QFile::remove(program_.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(QFile::copy(staged + QLatin1Char('/') + QLatin1String(file), program_.filePath(QString::fromLatin1(file))))
            << file;
    }
    const QString user = program_.filePath(QStringLiteral("user"));
    qputenv("KORVATH_USER_DATA", QFile::encodeName(user));

    StartLoggedInWithRoomLine();
    // The user's saved record, as the login reply makes it.
    SetCfg(tester_.account);
    SaveUserCfg();
    StartRoomEntry(1, 1);
    ASSERT_TRUE(bound_.WaitUntil("the client enters room 1", [] { return InRoom(); }));

    // The War3 folder holds an old version of the room's map, not the map.
    const QString exe = testkit::MakeSampleWar3Folder(program_.filePath(QStringLiteral("games/Warcraft III")));
    const QString folder = War3Folder::GameFolder(exe);
    const RoomRef room = FindGameRoom(Catalog().CurGameId, Catalog().CurRoomId);
    ASSERT_TRUE(room);
    const QString map = room->mapname;
    const int32_t size = room->maplen;
    testkit::SampleMaps::MakeWar3Maps(folder, map, 4096, QStringLiteral("Tidecliff_3C_8.3.w3x"), 1843200);
    GameCfg* war3 = UserConfig().GameCfgList.Write(1);
    ASSERT_NE(war3, nullptr);
    war3->gamepath = exe;

    // The map on the web host, sent in pieces so that its progress shows; the
    // room's address names the stand-in's port.
    testkit::FaultyHttpHost faulty;
    ASSERT_TRUE(faulty.Listen());
    testkit::SampleMaps maps(web_.Host(), faulty);
    maps.Add(map, size);
    maps.SetFault(map, testkit::SampleMaps::Fault::Slow, 1 << 20, 50);
    room->mapurl = maps.Url(map);
    Team().TeamSlots[0].role = 1;

    OwnerReady(*links_);
    ASSERT_TRUE(
        bound_.WaitUntil("the missing map's window is loaded", [] { return LoadedForm(MapDownWindow::kFormName); }));
    MapDownWindow& window = MapDownWindow::Loaded();
    ASSERT_TRUE(bound_.WaitUntil("the missing map's window shows", [&] { return window.isVisible(); }));
    EXPECT_TRUE(window.LblNote->text().contains(map));
    EXPECT_EQ(Catalog().GameList.at(1)->runState, 0) << "War3 does not start without its map";
    EXPECT_TRUE(testkit::ReadWar3StartRecords().empty());

    Click(window.imgBut[0]);
    QSet<int> widths;
    ASSERT_TRUE(bound_.WaitUntil("the map's download ends", [&] {
        widths << window.ImgProgressbar->width();
        return window.imgBut[3]->isVisible();
    }));
    widths.remove(0);
    widths.remove(MapDownForm::kBarWidth);
    EXPECT_FALSE(widths.isEmpty()) << "the bar grew while the map arrived";
    const QString target = folder + QStringLiteral("Maps/Download/") + map;
    EXPECT_EQ(QFile(target).size(), size);
    const MapGroup* group = Catalog().GameList.at(1)->mapGroups.at(room->MapsIndex);
    ASSERT_NE(group, nullptr);
    const QString* md5 = group->md5.at(1);
    ASSERT_NE(md5, nullptr);
    EXPECT_EQ(Md5Of(target), md5->toLatin1()) << "the catalogue's digest";
    Click(window.imgBut[3]);
    EXPECT_FALSE(window.isVisible());

    // The hotkey tab's second switch turned on, not saved: the start tells
    // the game module so.
    War3KeyWindow& keys = War3KeyWindow::Loaded();
    keys.Display(999999, 999999);
    Click(keys.imgCheck(1));
    Click(keys.iButWarKey(2));
    ASSERT_FALSE(keys.isVisible());

    OwnerReady(*links_);
    QJsonObject record;
    ASSERT_TRUE(bound_.WaitUntil("War3 records its start with the game module's messages", [&] {
        const auto records = testkit::ReadWar3StartRecords();
        if (!records.empty()) record = records.back();
        return record.value(QStringLiteral("messages")).toArray().size() >= 5;
    })) << QJsonDocument(record).toJson().constData();
    EXPECT_FALSE(window.isVisible());
    QList<int> types;
    for (const auto& message : record.value(QStringLiteral("messages")).toArray()) {
        types << message.toObject().value(QStringLiteral("type")).toInt();
    }
    EXPECT_EQ(types, (QList<int>{4, 5, 3, 6, 11}));

    const qint64 pid = record.value(QStringLiteral("pid")).toInteger();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
    ASSERT_TRUE(bound_.WaitUntil("War3 ends after SIGTERM",
                                 [&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }));
    GetBackGameFile(1);
    qunsetenv("KORVATH_USER_DATA");
}

}  // namespace
}  // namespace korvath::road
