// The room page: once a room is entered its panels stand in their slots, and
// the host list's live-games tab asks the room server for the video list.
#include "RoadFixture.h"

#include "client/catalog/GameTable.h"
#include "client/game/actionbar/frmEnterWar.h"
#include "client/game/hostteam/frmHostTeam.h"
#include "client/lobby/frmCommon.h"
#include "client/lobby/frmEmptyWeb.h"
#include "client/lobby/frmHostList.h"
#include "client/lobby/frmNowChat.h"
#include "client/lobby/frmRoomPlayer.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"

namespace korvath::road {
namespace {

// Runs in two stages that share one entry into the room: first the layout of the slots, then the
// requests counted at the room server. ASSERT guards what later lines depend on, while EXPECT lets
// the remaining checks still report.
TEST_F(Road, TheRoomPageOpensWithItsPanelsAndAsksForVideos) {
    StartLoggedInWithRoomLine();
    StartRoomEntry(1, 1);
    ASSERT_TRUE(bound_.WaitUntil("the client enters room 1", [&] { return InRoom(); }));
    // The cast gives null when the current page is of another type, so the check below must come
    // before any use of page.
    auto* page = qobject_cast<frmCommon*>(ShellMain().CurPage.data());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->isVisible());

    const struct {
        QWidget* slot;
        // The expected parent of the panel is the slot in the same row; place is the position of
        // the slot within its own parent, not of the panel. The host list and host team slots
        // share {3, 4}, and only the first is shown.
        QWidget* panel;
        QPoint place;
        bool shown;
    } places[] = {
        {page->picHostListBg, &LoadedPanel<frmHostList>(), {3, 4}, true},
        {page->picHostTeamBg, &LoadedPanel<frmHostTeam>(), {3, 4}, false},
        {page->picFriendBg, &LoadedPanel<frmRoomPlayer>(), {750, 4}, true},
        {page->picChatBg, &LoadedPanel<frmNowChat>(), {3, 340}, true},
        {page->PicReady, &LoadedPanel<frmEnterWar>(), {515, 340}, true},
        {page->picEmptyWeb, &LoadedPanel<frmEmptyWeb>(), {515, 4}, true},
    };
    for (const auto& s : places) {
        SCOPED_TRACE(s.panel->metaObject()->className());
        EXPECT_EQ(s.panel->parentWidget(), s.slot);
        EXPECT_EQ(s.slot->pos(), s.place);
        // A widget counts as visible only when its ancestors are too, hence the earlier check on
        // the page.
        EXPECT_EQ(s.slot->isVisible(), s.shown);
    }

    // Rebuilt from the received messages at each call, so the waits below see new arrivals.
    const auto videoLists = [&] {
        QList<QStringList> asked;
        for (const testkit::ServerMessage& m : links_->Room().Received())
            if (m.cmdType == 57) asked << m.fields;
        return asked;
    };
    // The entry itself asks once; the tab's own request comes after it.
    ASSERT_TRUE(bound_.WaitUntil("the room server receives the entry's video list request",
                                 [&] { return !videoLists().isEmpty(); }));
    // Counted only once the entry's request is in, or that one could pass for the tab's. With 1
    // before, the wait after the click ends at exactly 2.
    const qsizetype before = videoLists().size();
    frmHostList& hosts = LoadedPanel<frmHostList>();
    Click(hosts.iBtnTab[2]);
    ASSERT_TRUE(bound_.WaitUntil("the room server receives the tab's video list request",
                                 [&] { return videoLists().size() == before + 1; }));
    EXPECT_EQ(videoLists().last(), (QStringList{"7", "1", "2"}));
    EXPECT_TRUE(hosts.Hostinfo[0]->isVisible());
}

}  // namespace
}  // namespace korvath::road
