// The room information panel: the room's data, a match room's links, the
// party's members.
#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/team/Team.h"
#include "client/lobby/RoomInfo.h"
#include "client/lobby/frmEmptyWeb.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/UiKitState.h"
#include "tests/client/shellmain/RoomEntryFixture.h"
#include "tests/client/ui/screenshot/Screenshot.h"

#include <QLabel>

namespace korvath::test {
namespace {

class RoomInfoTest : public RoomEntryFixture {
protected:
    void TearDown() override {
        frmWeb::Reset();
        Team() = {};
        RoomEntryFixture::TearDown();
    }
};

TEST_F(RoomInfoTest, TheViewFollowsTheRoomKind) {
    cls_room room;
    room.playerNum = 12;
    room.MaxNum = 50;
    room.mapDes = QStringLiteral("Runeward 6.83d");
    room.rtype = 1;
    room.desc2 = QStringLiteral("a||b");
    RoomInfoContent c = RoomInfoFor(room);
    EXPECT_EQ(c.players, QStringLiteral("12/50"));
    EXPECT_EQ(c.mapDes, QStringLiteral("Runeward 6.83d"));
    EXPECT_FALSE(c.descShown || c.listShown || c.battleShown);

    room.rtype = 3;
    room.final = 1;
    c = RoomInfoFor(room);
    EXPECT_TRUE(c.descShown);
    EXPECT_EQ(c.desc, QStringLiteral("a\r\nb"));
    EXPECT_EQ(c.listCaption, QStringLiteral("获奖名单"));
    EXPECT_EQ(c.listTag, QStringLiteral("1"));
    EXPECT_TRUE(c.battleShown);
    room.final = 0;
    room.desc2.clear();
    c = RoomInfoFor(room);
    EXPECT_FALSE(c.descShown);
    EXPECT_EQ(c.listCaption, QStringLiteral("晋级名单"));
    EXPECT_EQ(c.listTag, QStringLiteral("2"));
    room.final = 2;
    c = RoomInfoFor(room);
    EXPECT_FALSE(c.listShown);
    EXPECT_TRUE(c.battleShown);
}

TEST_F(RoomInfoTest, LinksOpenTheActivityPagesAndCloseThemAgain) {
    Deployment().webHost = QStringLiteral("127.0.0.1:8080");
    ShellMain().MyInfo.account = QStringLiteral("abc");
    frmWeb::SetPresenter([](const WebPopupRequest&) {});
    OpenRoomInfoLink(4, QString(), 15360, 10860);  // no room: nothing
    EXPECT_TRUE(frmWeb::Requests().isEmpty());
    EnterDirectly(5);
    Catalog().CurRoom->actIdx = 17;
    const QString web = QStringLiteral("http://127.0.0.1:8080");
    const struct {
        int16_t index;
        const char* tag;
        QString url;
        QList<int32_t> box;
        const char* title;
    } cases[] = {
        {3, "1", web + QStringLiteral("/battle/user/win_client.php?jobid=17"), {3180, 2280, 600, 420}, "获奖名单"},
        {3, "2", web + QStringLiteral("/battle/user/pro_client.php?jobid=17&userid=abc"), {3180, 2280, 600, 420}, "晋级名单"},
        {4, "", web + QStringLiteral("/battle/battlelist_c/index2.php?id=17"), {1305, 1680, 850, 500}, "对战列表"},
    };
    for (const auto& c : cases) {
        frmWeb::Reset();
        frmWeb::SetPresenter([](const WebPopupRequest&) {});
        OpenRoomInfoLink(c.index, QLatin1String(c.tag), 15360, 10860);
        ASSERT_EQ(frmWeb::Requests().size(), 1) << c.title;
        const WebPopupRequest& r = frmWeb::Requests().front();
        EXPECT_EQ(r.url, c.url);
        EXPECT_EQ(QList<int32_t>({r.x, r.y, r.w, r.h}), c.box);
        EXPECT_EQ(r.title, QString::fromUtf8(c.title));
    }
    OpenRoomInfoLink(3, QStringLiteral("7"), 15360, 10860);  // another tag
    EXPECT_EQ(frmWeb::Requests().size(), 1);
    // Clicked again while its page shows: closed, nothing opens.
    QWidget shown;
    ProgramWindows().Forms.insert(QStringLiteral("frmweb"), &shown);
    ProgramWindows().FormOpen.insert(QStringLiteral("frmweb"), true);
    shown.show();
    OpenRoomInfoLink(4, QString(), 15360, 10860);
    EXPECT_EQ(frmWeb::Requests().size(), 1);
    ProgramWindows().Forms.remove(QStringLiteral("frmweb"));
    ProgramWindows().FormOpen.remove(QStringLiteral("frmweb"));
}

TEST_F(RoomInfoTest, ThePanelShowsTheRoomOrTheParty) {
    SkinImageList().SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
    EnterDirectly(5);
    cls_room& room = *Catalog().CurRoom;
    room.playerNum = 48;
    room.MaxNum = 100;
    room.mapDes = QStringLiteral("Runeward Arena 6.83d 标准对战");
    room.desc2 = QStringLiteral("三轮淘汰||决赛在周日晚八点");
    room.final = 1;
    auto* panel = new frmEmptyWeb();
    QWidget slot;
    slot.resize(226, 333);
    panel->Display(&slot, 515, 4);
    EXPECT_EQ(panel->lbValue[0]->text(), QStringLiteral("48/100"));
    EXPECT_TRUE(panel->lbtips[3]->isVisibleTo(panel));
    EXPECT_EQ(panel->lbtips[3]->text(), QStringLiteral("获奖名单"));
    EXPECT_FALSE(panel->lbCaption->isVisibleTo(panel));
    EXPECT_FALSE(SaveScreenshot(slot, QStringLiteral("room_information_panel")).isEmpty());

    TeamRecord& team = Team();
    team.TeamKind = 3;
    team.TeamSize = 3;
    const char* names[] = {"测试员一号", "", "vip_2"};
    for (int i : {0, 2}) {
        TeamSlot& s = team.TeamSlots[static_cast<size_t>(i)];
        s.inUse = true;
        s.nickName = QString::fromUtf8(names[i]);
        s.level = static_cast<uint8_t>(10 + i);
        s.number = 880001 + i;
        s.seat = static_cast<int16_t>(7 + i);
    }
    ShellMain().MyInfo.playerinfo.seat = 7;
    panel->ShowRoomInfo(false);
    panel->ShowTeam(true);
    EXPECT_TRUE(panel->lbCaption->isVisibleTo(panel));
    int frames = 0;
    for (QLabel* frame : panel->imgBG) frames += frame->isVisibleTo(panel);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(panel->lbName[0]->text(), QStringLiteral("昵称：测试员一号"));
    EXPECT_EQ(panel->lblv[2]->text(), QStringLiteral("等级：12"));
    EXPECT_EQ(panel->lbName[1]->text(), QString());
    EXPECT_TRUE(panel->lbtips[4]->isVisibleTo(panel));  // the links stay over the party
    EXPECT_FALSE(SaveScreenshot(slot, QStringLiteral("room_information_panel_party")).isEmpty());

    // A member joins place 1, then leaves; a place already showing a member
    // takes no other.
    team.TeamSlots[1].inUse = true;
    team.TeamSlots[1].nickName = QStringLiteral("tester_3");
    team.TeamSlots[1].seat = 9;
    panel->AddFriend(1);
    EXPECT_EQ(panel->lbName[1]->text(), QStringLiteral("昵称：tester_3"));
    team.TeamSlots[1].nickName = QStringLiteral("other");
    panel->AddFriend(1);
    EXPECT_EQ(panel->lbName[1]->text(), QStringLiteral("昵称：tester_3"));
    panel->DeletFriend(1);
    EXPECT_EQ(panel->lbName[1]->text(), QString());

    team.TeamSize = 7;
    panel->ShowTeam(true);
    frames = 0;
    for (QLabel* frame : panel->imgBG) frames += frame->isVisibleTo(panel);
    EXPECT_EQ(frames, 5);
    // The user leaves: no party, every place empty, the caption stays.
    team.MyPartyRole = 2;
    panel->DeletFriend(0);
    EXPECT_EQ(team.MyPartyRole, 0);
    EXPECT_EQ(panel->lbName[2]->text(), QString());
    EXPECT_TRUE(panel->lbCaption->isVisibleTo(panel));
    delete panel;
    SkinImageList().SetPath(QString());
}

}  // namespace
}  // namespace korvath::test
