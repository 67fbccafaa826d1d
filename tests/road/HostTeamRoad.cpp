// The room's action bar in the room of hosts, with the game's path and map in
// place: creating a host, leaving it, and quick enter, against the stand-in
// room server's host scenario.
#include "RoadFixture.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/game/GameFileChecks.h"
#include "client/game/actionbar/frmEnterWar.h"
#include "client/game/team/Team.h"
#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmCommon.h"
#include "client/lobby/frmHostList.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/widgets/iButton.h"

namespace korvath::road {
namespace {

TEST_F(Road, TheActionBarCreatesLeavesAndQuickEntersHosts) {
    StartLoggedInWithRoomLine();
    GameFileChecks().checkGamePath = [](int32_t) { return true; };
    GameFileChecks().checkGameMap = [](int32_t, int16_t) { return true; };
    // The sample room's first host is open; without it the list begins with
    // full, locked and begun hosts before the first that can be joined (106).
    links_->HostScenario().enabled = true;
    links_->HostScenario().hosts.removeFirst();
    StartRoomEntry(1, 10);
    ASSERT_TRUE(bound_.WaitUntil("the client enters the room of hosts", [&] { return InRoom(); }));
    ASSERT_EQ(Catalog().CurRoom->bAutoHost, 1);
    ASSERT_TRUE(bound_.WaitUntil("the host list holds its 23 hosts", [&] { return Hosts().HostNum == 23; }));

    frmEnterWar& bar = LoadedPanel<frmEnterWar>();
    const auto shows = [&bar](BarButton upper, BarButton lower) {
        return bar.isVisible() && bar.Button(upper).isVisible() && bar.Button(lower).isVisible();
    };
    ASSERT_TRUE(shows(BarButton::Enter0, BarButton::Enter1));
    const auto sent = [&](int type) {
        QList<QStringList> asked;
        for (const testkit::ServerMessage& m : links_->Room().Received())
            if (m.cmdType == type) asked << m.fields;
        return asked;
    };

    // Create: 65 with the room's first command; the answer makes the user the owner.
    const cls_room& room = *Catalog().CurRoom;
    Click(&bar.Button(BarButton::Enter1));
    ASSERT_TRUE(bound_.WaitUntil("the room server receives the new host (65)", [&] { return sent(65).size() == 1; }));
    EXPECT_EQ(sent(65).last(), (QStringList{"7", ShellMain().MyInfo.nickName, room.mapid,
                                            room.mapCmd.section(QLatin1Char('|'), 0, 0), "0"}));
    ASSERT_TRUE(bound_.WaitUntil("the bar shows the start buttons",
                                 [&] { return shows(BarButton::Start0, BarButton::Start1); }));
    const int16_t created = Hosts().MyHostId;
    EXPECT_EQ(created, 201);
    const frmCommon& page = LoadedPage<frmCommon>();
    ASSERT_TRUE(bound_.WaitUntil("the host team shows", [&] { return page.picHostTeamBg->isVisible(); }));
    EXPECT_FALSE(page.picHostListBg->isVisible());

    // Leave: 67 action 2; the answer brings the first pair back.
    Click(&bar.Button(BarButton::Start1));
    ASSERT_TRUE(bound_.WaitUntil("the room server receives the leave (67)", [&] { return sent(67).size() == 1; }));
    EXPECT_EQ(sent(67).last(), (QStringList{"7", "201", ShellMain().MyInfo.nickName, "2", "0"}));
    ASSERT_TRUE(bound_.WaitUntil("the bar shows the enter buttons",
                                 [&] { return shows(BarButton::Enter0, BarButton::Enter1); }));
    // The server's member event of the user's own departure takes the page
    // back to the host list; the old team is no longer shown.
    ASSERT_TRUE(bound_.WaitUntil("the page shows the host list", [&] { return page.picHostListBg->isVisible(); }));
    EXPECT_FALSE(page.picHostTeamBg->isVisible());
    for (const TeamSlot& slot : Team().TeamSlots)
        EXPECT_FALSE(slot.inUse && slot.seat == ShellMain().MyInfo.playerinfo.seat) << "the user's slot is emptied";

    // Quick enter: past the full, locked and begun hosts to the first open one.
    const HostRecord* first = Hosts().Slot(GetHostIndex(106, 0));
    ASSERT_TRUE(first);
    Click(&bar.Button(BarButton::Enter0));
    ASSERT_TRUE(bound_.WaitUntil("the room server receives the join (67)", [&] { return sent(67).size() == 2; }));
    EXPECT_EQ(sent(67).last(), (QStringList{"7", "106", first->hostName, "1", "0"}));
    ASSERT_TRUE(bound_.WaitUntil("the client is in host 106", [&] { return Hosts().MyHostId == 106; }));
    EXPECT_EQ(sent(65).size(), 1);

    // Leaving a joined host, whose owner stays: the same way back, and the
    // host-team tab can no longer bring the old team up.
    ASSERT_TRUE(bound_.WaitUntil("the host team shows with the ready buttons", [&] {
        return page.picHostTeamBg->isVisible() && shows(BarButton::Ready0, BarButton::Ready1);
    }));
    Click(&bar.Button(BarButton::Ready1));
    ASSERT_TRUE(bound_.WaitUntil("the page shows the host list", [&] { return page.picHostListBg->isVisible(); }));
    EXPECT_EQ(sent(67).last(), (QStringList{"7", "106", first->hostName, "2", "0"}));
    EXPECT_FALSE(page.picHostTeamBg->isVisible());
    EXPECT_FALSE(LoadedPanel<frmHostList>().iBtnTab[0]->isEnabled());
    EXPECT_EQ(Hosts().MyHostId, 0);
    GameFileChecks() = {};
}

}  // namespace
}  // namespace korvath::road
