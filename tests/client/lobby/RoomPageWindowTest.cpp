// The room page in the real main window: its panels in their slots, the
// host list and room player windows over their logic, the menus, and
// screenshots with the sample room.
#include "MainWindowFixture.h"
#include "SampleRoomState.h"
#include "Screenshot.h"
#include "WhiteCorners.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/CatalogText.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/pingapi/PingService.h"
#include "client/game/GameFileChecks.h"
#include "client/game/actionbar/frmEnterWar.h"
#include "client/game/hostteam/frmHostTeam.h"
#include "client/game/team/Team.h"
#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPlayerReplies.h"
#include "client/lobby/frmCommon.h"
#include "client/lobby/frmEmptyWeb.h"
#include "client/lobby/frmHostList.h"
#include "client/lobby/frmNowChat.h"
#include "client/lobby/frmRoomList.h"
#include "client/lobby/frmRoomPlayer.h"
#include "client/shell/frmMenu.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/FriendReplies.h"
#include "client/social/FriendRoster.h"
#include "client/social/widgets/frmChat.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"
#include "client/video/VideoInfos.h"
#include "platform/clock/Clock.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QWheelEvent>

namespace korvath::test {
namespace {

class RoomPageWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        LoadAndShow();
        Init_Game_Info();
        CatalogState& catalog = Catalog();
        catalog.CurGameId = 1;
        catalog.CurRoomId = 11;
        catalog.CurRoom = FindGameRoom(1, 11);
        ASSERT_TRUE(catalog.CurRoom);
        UserInfo& me = ShellMain().MyInfo;
        LoginGrants& login = MyLogin();
        me.nickName = QStringLiteral("测试玩家一");
        me.playerinfo.seat = 7;
        login.serverTime = 1780000000;
        login.tickBase = platform::TimeGetTime() / 1000;
        UpdatePing(IPToLong(QStringLiteral("127.0.0.1")), 38);
        UpdatePing(IPToLong(QStringLiteral("127.0.0.2")), 104);
        UpdatePing(IPToLong(QStringLiteral("127.0.0.3")), 180);
        me.playerinfo.headId = 3;
        me.playerinfo.level = 12;
        // The room server lists the user first among the room's players,
        // with the head and level of his log-in.
        testkit::SampleRoomData room = testkit::SampleRoom(login.serverTime);
        testkit::SamplePlayer self;
        self.seat = me.playerinfo.seat;
        self.headId = me.playerinfo.headId;
        self.level = static_cast<uint8_t>(me.playerinfo.level);
        self.name = me.nickName;
        room.players.prepend(self);
        lobbytest::ApplySampleRoom(room);
    }
    void TearDown() override {
        delete qobject_cast<frmMenu*>(PageInstance(frmMenu::kFormName));
        Team() = {};
        Hosts() = {};
        PlayerLists() = {};
        FriendRoster() = {};
        VideoInfos() = {};
        MainWindowFixture::TearDown();
    }

    // The room page current, its lists filled as the room's lists leave them.
    frmCommon& ShowFilledPage() {
        frmCommon& page = LoadedPage<frmCommon>();
        page.Display();
        LoadedPanel<frmHostList>().iBtnTab_Click(1);
        frmRoomPlayer& players = LoadedPanel<frmRoomPlayer>();
        players.ShowRoomP();
        players.ShowMyFriends();
        return page;
    }

    void Save(const char* name) { EXPECT_FALSE(SaveScreenshot(*frm, QLatin1String(name)).isEmpty()) << name; }

    static void Press(QWidget& widget, QPoint at, Qt::MouseButton button) {
        SendMouse(widget, QEvent::MouseButtonPress, at, widget.mapToGlobal(at), button, button);
        SendMouse(widget, QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), button, Qt::NoButton);
    }
};

TEST_F(RoomPageWindowTest, EachPanelStandsInItsSlot) {
    frmCommon& page = ShowFilledPage();
    const struct {
        QWidget* slot;
        QWidget* panel;
        QPoint place;
    } places[] = {
        {page.picHostListBg, &LoadedPanel<frmHostList>(), {3, 4}},
        {page.picFriendBg, &LoadedPanel<frmRoomPlayer>(), {750, 4}},
        {page.picChatBg, &LoadedPanel<frmNowChat>(), {3, 340}},
        {page.PicReady, &LoadedPanel<frmEnterWar>(), {515, 340}},
        {page.picEmptyWeb, &LoadedPanel<frmEmptyWeb>(), {515, 4}},
    };
    for (const auto& s : places) {
        SCOPED_TRACE(s.panel->metaObject()->className());
        EXPECT_EQ(s.panel->parentWidget(), s.slot);
        EXPECT_EQ(s.panel->pos(), QPoint(0, 0));
        EXPECT_EQ(s.slot->pos(), s.place);
        EXPECT_TRUE(s.slot->isVisible());
    }
    QList<QWidget*> panels{&page};
    for (const auto& s : places) panels << s.panel;
    const QStringList white = WhiteCorners(*frm, panels);
    EXPECT_TRUE(white.isEmpty()) << white.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(LoadedPanel<frmHostTeam>().parentWidget(), page.picHostTeamBg);
    EXPECT_EQ(page.picHostTeamBg->pos(), QPoint(3, 4));
    EXPECT_FALSE(page.picHostTeamBg->isVisible());
    EXPECT_EQ(frm->lblRoomTitle[2]->text(), QStringLiteral(" 新手区一 "));
    EXPECT_EQ(ShellMain().CurPage.data(), &page);

    // Tab 0 is disabled until the user has a host team: a click does nothing.
    frmHostList& hosts = LoadedPanel<frmHostList>();
    EXPECT_FALSE(hosts.iBtnTab[0]->isEnabled());
    Click(*hosts.iBtnTab[0]);
    EXPECT_FALSE(page.picHostTeamBg->isVisible());
}

// A panel keeps its slot: a second Display there only shows it again at
// (0, 0) and moves the slot; ShutDown hides the panel alone.
TEST_F(RoomPageWindowTest, APanelPlacesItselfIntoItsSlot) {
    frmCommon& page = ShowFilledPage();
    frmNowChat& chat = LoadedPanel<frmNowChat>();
    QWidget* slot = page.picChatBg;
    chat.move(9, 9);
    chat.hide();
    chat.Display(slot, 7, 8);
    EXPECT_EQ(chat.parentWidget(), slot);
    EXPECT_EQ(chat.pos(), QPoint(0, 0));
    EXPECT_TRUE(chat.isVisible());
    EXPECT_EQ(slot->pos(), QPoint(7, 8));

    chat.ShutDown();
    EXPECT_FALSE(chat.isVisible());
    EXPECT_EQ(chat.Container(), nullptr);
    EXPECT_TRUE(slot->isVisible());

    // Into another slot it moves with its window.
    chat.Display(page.PicReady, 515, 340);
    EXPECT_EQ(chat.parentWidget(), page.PicReady);
    EXPECT_TRUE(chat.isVisible());
}

TEST_F(RoomPageWindowTest, TheHostTeamArrangementSurvivesHidingTheRoomPage) {
    frmCommon& page = ShowFilledPage();
    page.ShowHostTeam();
    page.picEmptyWeb->hide();
    frmRoomList& roomList = LoadedPage<frmRoomList>();
    roomList.Display();
    EXPECT_FALSE(page.isVisible());
    page.Display();
    EXPECT_FALSE(roomList.isVisible()) << "the former page leaves first";
    EXPECT_EQ(ShellMain().CurPage.data(), &page);
    EXPECT_EQ(page.flgFrm, 1);
    EXPECT_TRUE(page.picHostTeamBg->isVisible());
    EXPECT_FALSE(page.picHostListBg->isVisible());
    EXPECT_FALSE(page.picEmptyWeb->isVisible());
    EXPECT_TRUE(page.picFriendBg->isVisible() && page.picChatBg->isVisible() && page.PicReady->isVisible());

    // Display while current changes nothing.
    page.picHostTeamBg->hide();
    page.Display();
    EXPECT_FALSE(page.picHostTeamBg->isVisible());
}

TEST_F(RoomPageWindowTest, HostListTabsShowOneListWithItsHeadersAndTheHostRows) {
    ShowFilledPage();
    frmHostList& hosts = LoadedPanel<frmHostList>();
    ucList& rows = hosts.hostList->List();
    // 24 hosts, one of them not listed (state 3).
    ASSERT_EQ(rows.ListCount(), 23);
    EXPECT_TRUE(hosts.hostList->isVisible());
    EXPECT_TRUE(hosts.tipInfo[0]->isVisible() && hosts.tipInfo[4]->isVisible());
    EXPECT_FALSE(hosts.iBtnRef->isVisible());

    Click(*hosts.iBtnTab[2]);
    EXPECT_FALSE(hosts.hostList->isVisible());
    EXPECT_TRUE(hosts.Hostinfo[0]->isVisible());
    EXPECT_FALSE(hosts.Hostinfo[1]->isVisible());
    for (int i = 0; i < HostListPanel::kHeaders; ++i) EXPECT_EQ(hosts.tipInfo[i]->isVisible(), i >= 5 && i <= 8) << i;
    EXPECT_TRUE(hosts.iBtnRef->isVisible());
    EXPECT_EQ(hosts.Hostinfo[0]->List().ListCount(), 4);

    Click(*hosts.iBtnTab[3]);
    EXPECT_TRUE(hosts.Hostinfo[1]->isVisible());
    EXPECT_FALSE(hosts.Hostinfo[0]->isVisible());
    EXPECT_EQ(hosts.Hostinfo[1]->List().ListCount(), 6);

    Click(*hosts.iBtnTab[1]);
    EXPECT_TRUE(hosts.hostList->isVisible());
    EXPECT_FALSE(hosts.iBtnRef->isVisible());
    EXPECT_EQ(rows.ListCount(), 23);

    // A video list arriving rebuilds through the panel's logic; the window follows.
    hosts.Panel().ShowZhiboList();
    EXPECT_TRUE(hosts.Hostinfo[0]->isVisible());
    EXPECT_FALSE(hosts.hostList->isVisible());
    EXPECT_TRUE(hosts.tipInfo[5]->isVisible());
}

// A double click on the user's own host row shows the host team in place of
// the host list and the room information; on another host while in one, the box.
TEST_F(RoomPageWindowTest, ADoubleClickOnAHostRow) {
    frmCommon& page = ShowFilledPage();
    GameFileChecks().checkGamePath = [](int32_t) { return true; };
    GameFileChecks().checkGameMap = [](int32_t, int16_t) { return true; };
    std::vector<QString> boxes;
    SetMessageBoxPool([&](const MsgBoxRequest& box) { boxes.push_back(box.text); });
    frmHostList& hosts = LoadedPanel<frmHostList>();
    ucListWidget& list = *hosts.hostList;
    const int rowHeight = list.List().RowHeight();
    const QPoint firstRow(40, rowHeight / 2);
    ASSERT_EQ(list.List().ListItem(0)->Key, QStringLiteral("101"));

    Hosts().MyHostId = 102;
    Press(list, firstRow, Qt::LeftButton);
    SendMouse(list, QEvent::MouseButtonDblClick, firstRow, list.mapToGlobal(firstRow), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("你已存在主机，若想更换主机，请先离开原主机！"));
    EXPECT_TRUE(page.picHostListBg->isVisible());

    Hosts().MyHostId = 101;
    SendMouse(list, QEvent::MouseButtonDblClick, firstRow, list.mapToGlobal(firstRow), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(page.picHostTeamBg->isVisible());
    EXPECT_FALSE(page.picHostListBg->isVisible());
    EXPECT_FALSE(page.picEmptyWeb->isVisible());
    EXPECT_EQ(page.flgFrm, 0);
    EXPECT_EQ(boxes.size(), 1u);
    SetMessageBoxPool(nullptr);
    GameFileChecks() = {};
}

// Thirty-three friend requests come while the user is on another page: the
// 33rd waits for a box of its own tag. He enters the room and double-clicks
// a locked host: its password prompt comes at once, in the program's own
// box pool.
TEST_F(RoomPageWindowTest, ALockedHostAsksForItsPasswordPastThirtyThreeFriendRequests) {
    for (int asker = 1; asker <= 33; ++asker)
        RecMsg_103({QStringLiteral("1"), QString::number(asker), QStringLiteral("P%1").arg(asker), QString()});
    const auto shown = [](const QString& text) -> frmMsgBox* {
        for (int16_t slot = 1; slot <= MsgBoxCount(); ++slot) {
            frmMsgBox* box = MsgBoxAt(slot);
            if (box && box->isVisible() && box->lblNote->text() == text) return box;
        }
        return nullptr;
    };
    ASSERT_NE(shown(QStringLiteral("【P32】邀请你加为好友！")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("【P33】邀请你加为好友！")), nullptr);

    ShowFilledPage();
    GameFileChecks().checkGamePath = [](int32_t) { return true; };
    GameFileChecks().checkGameMap = [](int32_t, int16_t) { return true; };
    HostRecord* host = Hosts().Slot(GetHostIndex(101, 0));
    ASSERT_NE(host, nullptr);
    host->hostFlags |= HostRecord::kLocked;
    ucListWidget& list = *LoadedPanel<frmHostList>().hostList;
    const QPoint firstRow(40, list.List().RowHeight() / 2);
    Press(list, firstRow, Qt::LeftButton);
    SendMouse(list, QEvent::MouseButtonDblClick, firstRow, list.mapToGlobal(firstRow), Qt::LeftButton, Qt::LeftButton);
    const frmMsgBox* prompt = shown(QStringLiteral("请输入密码:  (1～9999)"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->Tag(), QStringLiteral("inputPsw"));
    EXPECT_TRUE(prompt->txtPwd->isVisible());
    EXPECT_EQ(shown(QStringLiteral("【P33】邀请你加为好友！")), nullptr);
    GameFileChecks() = {};
}

TEST_F(RoomPageWindowTest, ARightPressOnAPlayerPopsItsMenuAtThePointer) {
    ShowFilledPage();
    frmRoomPlayer& panel = LoadedPanel<frmRoomPlayer>();
    ucListWidget& list = *panel.uLPlayerList[0];
    frmMenu& menus = LoadedMenu();
    const int rowHeight = list.List().RowHeight();

    // The user's own row (the first) has no menu.
    Press(list, QPoint(20, rowHeight / 2), Qt::RightButton);
    EXPECT_FALSE(menus.RoomPlayerMenu2->isVisible());

    Press(list, QPoint(20, rowHeight + rowHeight / 2), Qt::RightButton);
    ASSERT_TRUE(menus.RoomPlayerMenu2->isVisible());
    QList<bool> shown;
    for (QAction* action : menus.RoomPlayerMenu2->actions()) shown << action->isVisible();
    EXPECT_EQ(shown, (QList<bool>{true, true, true, false, true, false, true, false, false}));
    menus.RoomPlayerMenu2->hide();

    // A party leader may invite: the item shows.
    Team().TeamKind = 3;
    Team().TeamSlots[0].inUse = true;
    Team().TeamSlots[0].number = ShellMain().MyInfo.playerinfo.number;
    Press(list, QPoint(20, rowHeight + rowHeight / 2), Qt::RightButton);
    ASSERT_TRUE(menus.RoomPlayerMenu2->isVisible());
    EXPECT_TRUE(menus.RoomPlayerMenu2->actions()[3]->isVisible());
    menus.RoomPlayerMenu2->hide();

    // A left press shows none.
    Press(list, QPoint(20, rowHeight + rowHeight / 2), Qt::LeftButton);
    EXPECT_FALSE(menus.RoomPlayerMenu2->isVisible());

    // The friend tab: its own menu.
    panel.FriendImg_Click(1);
    EXPECT_TRUE(panel.uLPlayerList[1]->isVisible());
    EXPECT_EQ(panel.LbNote[1]->text(), QStringLiteral("Korvath代号"));
    Press(*panel.uLPlayerList[1], QPoint(20, rowHeight / 2), Qt::RightButton);
    ASSERT_TRUE(menus.Friend2Menu->isVisible());
    EXPECT_FALSE(menus.Friend2Menu->actions()[6]->isVisible());
    menus.Friend2Menu->hide();
}

// A private chat open over the home page when the room page opens (as a
// friend's follow opens it) stays above the page, where the user sees it and
// a click meets it; closed there, it stays closed on the way back home, and
// a click on the home page's video room tile meets the tile.
TEST_F(RoomPageWindowTest, APrivateChatStaysAboveTheRoomPageThatOpensUnderIt) {
    frmChat chat(QStringLiteral("贵宾玩家二"), frm.get());
    chat.Display();
    const auto metAt = [this](QWidget& widget) { return frm->childAt(widget.mapTo(frm.get(), widget.rect().center())); };
    ASSERT_TRUE(chat.isAncestorOf(metAt(*chat.RichTextBoxChat)));

    ShowFilledPage();
    ASSERT_TRUE(chat.isVisible());
    EXPECT_TRUE(chat.isAncestorOf(metAt(*chat.RichTextBoxChat))) << "the page opened under the chat";
    Save("room_page_under_a_private_chat");

    chat.imgChatBut_Click(1);
    EXPECT_FALSE(chat.isVisible());
    Click(*frm->lblRoomTitle[0]);
    ASSERT_EQ(ShellMain().CurPage.data(), frm.get());
    EXPECT_FALSE(chat.isVisible());
    EXPECT_EQ(metAt(*frm->imgRoom[1]), frm->imgRoom[1]);
}

// Players leave while the list is scrolled to its end: the last player
// stays in the bottom row with no empty row under him, the thumb keeps to
// the end of the track with the size of the rows that are left, and once
// they all fit the list shows from its first row without a thumb.
TEST_F(RoomPageWindowTest, PlayersLeavingAListScrolledToItsEndLeaveNoEmptyRows) {
    ShowFilledPage();
    ucListWidget& widget = *LoadedPanel<frmRoomPlayer>().uLPlayerList[0];
    ucList& list = widget.List();
    const int32_t pageRows = list.PageRows();
    ASSERT_GT(list.ListCount(), pageRows + 1);
    const QPoint middle(widget.width() / 2, widget.height() / 2);
    for (int notch = 0; notch < list.ListCount(); ++notch) {
        QWheelEvent wheel(middle, widget.mapToGlobal(middle), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&widget, &wheel);
    }
    ASSERT_EQ(list.TopRow(), list.ListCount() - pageRows) << "at the end";
    const int32_t trackEnd = list.PartRects().thumb.top() + list.PartRects().thumb.height();

    while (list.ListCount() > pageRows - 2) {
        // The last listed player leaves, as the room server tells it.
        const QString name = list.ListItem(list.ListCount() - 1)->Key;
        const PlayerRecord* player = PlayerLists().RoomPlayerList.RoomPlayers(PlayerLists().RoomPlayerList.IndexOf(name));
        ASSERT_NE(player, nullptr) << name.toStdString();
        RecMsg_7({QStringLiteral("0"), QString::number(player->seat)});
        const int32_t rows = list.ListCount();
        SCOPED_TRACE(rows);
        ASSERT_EQ(list.KeyItem(name), nullptr);
        EXPECT_EQ(list.TopRow(), std::max(0, rows - pageRows));
        EXPECT_EQ(list.ListItem(rows - 1)->DrawIndex, std::min(rows, pageRows) - 1) << "the last player in the last row";
        EXPECT_EQ(list.PartRects().thumbVisible, rows > pageRows);
        if (rows > pageRows) {
            EXPECT_EQ(list.PartRects().thumb.top() + list.PartRects().thumb.height(), trackEnd);
            EXPECT_EQ(list.PartRects().thumb.height(), std::max(3 * list.RowHeight(),
                                                                trackEnd - list.TrackTop() - (rows - pageRows) * list.RowHeight()));
        }
        if (rows == pageRows + 1) Save("room_page_players_one_hidden_after_leaves");
    }
    Save("room_page_players_all_shown_after_leaves");
}

// The room page with the sample room: every host state that is listed,
// locks, pings, " vs " and long names, and more players than fit.
// Nothing loads a page into the room web area: it stays hidden, and its tag
// follows the browser events as the popup web window's does.
TEST_F(RoomPageWindowTest, TheRoomWebAreaStaysHiddenAndItsTagFollowsTheBrowser) {
    ShowFilledPage();
    frmEmptyWeb& info = LoadedPanel<frmEmptyWeb>();
    QWidget* web = info.webRoominfo;
    info.ShowRoomInfo(true);
    EXPECT_EQ(web->property("Tag").toString(), QStringLiteral("1"));
    EXPECT_FALSE(web->isVisibleTo(&info));
    info.webRoominfo_NavigateError();
    info.webRoominfo_NavigateComplete2();
    EXPECT_EQ(web->property("Tag").toString(), QStringLiteral("3")) << "a failure stays";
    EXPECT_FALSE(web->isVisibleTo(&info));
    info.ShowRoomInfo(true);
    info.webRoominfo_NavigateComplete2();
    EXPECT_EQ(web->property("Tag").toString(), QStringLiteral("2"));
    EXPECT_TRUE(web->isVisibleTo(&info));
    info.ShowRoomInfo(false);
    EXPECT_FALSE(web->isVisibleTo(&info));
}

TEST_F(RoomPageWindowTest, Screenshots) {
    frmCommon& page = ShowFilledPage();
    frmHostList& hosts = LoadedPanel<frmHostList>();
    frmRoomPlayer& players = LoadedPanel<frmRoomPlayer>();
    EXPECT_GT(players.uLPlayerList[0]->List().ListCount(), players.uLPlayerList[0]->List().PageRows());
    Save("room_page_hosts_and_players");
    hosts.iBtnTab_Click(2);
    Save("room_page_live_games");
    hosts.iBtnTab_Click(3);
    players.FriendImg_Click(1);
    Save("room_page_recorded_games_and_friends");
    players.FriendImg_Click(2);
    Save("room_page_match_team_tab");
    page.ShowHostTeam();
    page.picEmptyWeb->hide();
    const QStringList white = WhiteCorners(*frm, {&LoadedPanel<frmHostTeam>()});
    EXPECT_TRUE(white.isEmpty()) << white.join(QLatin1Char('\n')).toStdString();
    Save("room_page_host_team");
}

}  // namespace
}  // namespace korvath::test
