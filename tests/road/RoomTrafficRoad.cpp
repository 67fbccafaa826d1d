// The room's traffic: entering a room with automatic hosts asks for its
// lists; the stand-in room server plays the sample room (its hosts, its
// players, then arrivals, leaves, chat and host changes) and the room page
// follows; a server breaking the rules leaves the client running.
#include "RoadFixture.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/game/team/Team.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmCommon.h"
#include "client/lobby/frmHostList.h"
#include "client/lobby/frmRoomPlayer.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/RoomChatRing.h"
#include "client/ui/ucList.h"
#include "testkit/net/RoomScenarioSample.h"
#include "testkit/room/SampleRoom.h"
#include "tests/client/ui/screenshot/Screenshot.h"

#include <QCoreApplication>

namespace korvath::road {
namespace {

constexpr int16_t kAutoHostRoom = 10;

class RoomTrafficRoad : public Road {
protected:
    // The types the room server received, keep-alives aside.
    QList<int> RoomTypes() const {
        QList<int> types;
        for (const testkit::ServerMessage& m : links_->Room().Received())
            if (m.cmdType != 29) types << m.cmdType;
        return types;
    }
};

TEST_F(RoomTrafficRoad, TheSampleRoomFillsTheRoomPageAndFollowsItsTraffic) {
    frmMain& main = StartLoggedInWithRoomLine();
    const testkit::SampleRoomData sample = testkit::SampleRoom();
    links_->Scenario().Play(testkit::SampleRoomScenario());
    StartRoomEntry(1, kAutoHostRoom);
    ASSERT_TRUE(bound_.WaitUntil("the room server receives the entry and its first requests",
                                 [&] { return RoomTypes().size() >= 4; }));
    EXPECT_EQ(RoomTypes().mid(0, 4), (QList<int>{2, 63, 57, 50}));
    ASSERT_TRUE(InRoom());
    EXPECT_EQ(Catalog().CurRoomId, kAutoHostRoom);

    // The players fill tab 0 and the hosts the host list (the unlisted
    // aside); then two arrive, seat 44 leaves, chat of every kind, and a
    // host is added, one changed and one closed.
    RoomPlayerPanel& players = LoadedPanel<frmRoomPlayer>().Panel();
    HostListPanel& hosts = LoadedPanel<frmHostList>().Panel();
    ASSERT_TRUE(bound_.WaitUntil("the room's scenario has played", [&] { return links_->Scenario().Finished(); }));
    ASSERT_TRUE(bound_.WaitUntil("the host list shows host 125 and no longer 124", [&] {
        return Keys(hosts.hostList()).contains("125") && !Keys(hosts.hostList()).contains("124");
    }));
    const qsizetype stayed = sample.players.size() + 2 - 1;
    EXPECT_EQ(PlayerLists().RoomPlayerList.RoomPlayerCount, stayed);
    EXPECT_EQ(players.List(0).ListCount(), stayed);
    const QStringList names = Keys(players.List(0));
    EXPECT_TRUE(names.contains(QStringLiteral("新来的玩家")));
    EXPECT_TRUE(names.contains(QStringLiteral("路过的高手")));
    EXPECT_FALSE(names.contains(QStringLiteral("夜行的猫")));
    EXPECT_EQ(Hosts().HostNum, sample.hosts.size() + 1);
    QStringList listed;
    for (const testkit::SampleHost& host : sample.hosts)
        if (host.state != 3 && host.hostId != 124) listed << QString::number(host.hostId);
    EXPECT_EQ(Keys(hosts.hostList()), listed << QStringLiteral("125"));
    const HostRecord* changed = Hosts().Slot(GetHostIndex(101, 0));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->hostName, QStringLiteral("小明的主机（满）"));
    EXPECT_EQ(changed->players, 10);
    EXPECT_TRUE(links_->Scenario().Log().isEmpty()) << links_->Scenario().Log().join('\n').toStdString();

    QCoreApplication::processEvents();
    EXPECT_FALSE(test::SaveScreenshot(main, QStringLiteral("room_page_filled")).isEmpty());
}

TEST_F(RoomTrafficRoad, ARoomServerBreakingTheRulesLeavesTheClientRunning) {
    StartLoggedInWithRoomLine();
    QString error;
    const std::optional<testkit::RoomScenario> bad = testkit::SampleScenarioFile(QStringLiteral("bad.txt"), &error);
    ASSERT_TRUE(bad) << error.toStdString();
    links_->Scenario().Play(*bad);
    StartRoomEntry(1, kAutoHostRoom);
    ASSERT_TRUE(bound_.WaitUntil("the room's scenario has played", [&] { return links_->Scenario().Finished(); }));
    // The late entry reply enters again: a second round of 63, 57, 50.
    ASSERT_TRUE(bound_.WaitUntil("the late entry reply brings a second round of requests",
                                 [&] { return RoomTypes().count(50) == 2; }));
    // The 2,000 lines went through the ring, which kept the newest.
    const auto newest = [] {
        const RoomChatRingState& ring = RoomChatLines();
        return ring.RoomChatRing[(ring.RoomChatWrite + RoomChatRingState::kUsed - 1) % RoomChatRingState::kUsed];
    };
    ASSERT_TRUE(bound_.WaitUntil("the chat ring holds the newest line",
                                 [&] { return newest().value(1) == QStringLiteral("刷屏的人"); }));
    EXPECT_TRUE(InRoom());
    EXPECT_EQ(Hosts().HostNum, 0);
    EXPECT_EQ(Team().MySlot, kNoSlot);
    const QString all = log_.join('\n');
    for (const char* refusal : {"a leave for seat \"65000\"", "RecMsg_68: slot 2 to 11", "RecMsg_69: slot 11"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(refusal))) << refusal;
}

}  // namespace
}  // namespace korvath::road
