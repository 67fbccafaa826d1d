// The room list page: its rows, a double click on a row, the sign-up link.
#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/RoomRows.h"
#include "client/lobby/RoomListActions.h"
#include "client/lobby/frmRoomList.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/WebLinkToken.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/ucListWidget.h"
#include "client/catalog/CatalogText.h"
#include "client/catalog/MatchRooms.h"
#include "client/catalog/OnlineCounts.h"
#include "client/catalog/ServerClock.h"
#include "client/catalog/pingapi/PingService.h"
#include "platform/clock/Clock.h"
#include "tests/client/shellmain/RoomEntryFixture.h"
#include "tests/client/ui/screenshot/Screenshot.h"

#include <QWidget>

namespace korvath::test {
namespace {

// Builds the room list page over a prepared catalogue and checks its rows, then checks what a
// double click or a click on the sign-up column sets off. Rows are known by keys such as
// Game1_R51, for room 51 of game 1. Catalogue changes come before frmRoomList is constructed,
// because the tests read its rows straight afterwards. The click tests mostly pass a key straight
// to EnterRoomFromRow or OpenSignUpPage, without a page, and judge by the recorded boxes, sockets,
// calls and web requests. Web requests, window tables, the link key source and the skin path
// outlive a page, so they are put back afterwards.
class RoomListTest : public RoomEntryFixture {
protected:
    void TearDown() override {
        frmWeb::Reset();
        RoomEntryFixture::TearDown();
    }
    // Returns the keys in row order, so a position in the result is a position on the page and a
    // repeated room shows as a repeated key.
    static QStringList Keys(frmRoomList& list) {
        QStringList keys;
        for (int r = 0; r < list.lvRoom->List().ListCount(); ++r) keys << list.lvRoom->List().ListItem(r)->Key;
        return keys;
    }
};

TEST_F(RoomListTest, MatchRoomsComeAsTheirSubRoomsThenGoldThenCommonEachOnce) {
    // Only 51 of the two first rooms gets a link here, before the page is built, so rows 0 and 1
    // below can be compared with and without one.
    FindGameRoom(1, 51)->signWeb = QStringLiteral("http://127.0.0.1/battle/sign/51.html");
    auto* list = new frmRoomList();
    const QStringList keys = Keys(*list);
    // Room 5 has sub-rooms 51, 52, 53 and no row; 52's own sub-rooms follow.
    ASSERT_GE(keys.size(), 5);
    // Nested sub-rooms come after the whole level above them: 521 and 522 belong to 52 but stand
    // behind 53, not directly behind 52.
    EXPECT_EQ(keys.mid(0, 5), (QStringList{"Game1_R51", "Game1_R52", "Game1_R53", "Game1_R521", "Game1_R522"}));
    EXPECT_FALSE(keys.contains(QStringLiteral("Game1_R5")));
    EXPECT_LT(keys.indexOf(QStringLiteral("Game1_R3")), keys.indexOf(QStringLiteral("Game1_R1")));
    EXPECT_FALSE(keys.contains(QStringLiteral("Game1_R9")));  // not shown
    // removeDuplicates works in place and returns how many entries it took out, so it runs on a
    // copy and 0 means that no room is listed twice.
    QStringList unique = keys;
    EXPECT_EQ(unique.removeDuplicates(), 0);

    const ucList::Row first = list->lvRoom->List().ListItem(0);
    // A freshly built list already has its first row selected.
    EXPECT_EQ(list->lvRoom->List().SelectItem(), first);
    EXPECT_EQ(first->SubItem(0)->Picture, SkinImageList().Picture(QStringLiteral("reuse\\roomMatch.ico")));
    EXPECT_EQ(first->SubItem(1)->text, QStringLiteral("联赛海选"));
    EXPECT_EQ(first->SubItem(3)->text, QStringLiteral("报名"));
    EXPECT_TRUE(first->SubItem(3)->Link && first->SubItem(3)->FontUnderLine);
    EXPECT_EQ(first->SubItem(3)->ForeColor, kSignUpColour);
    EXPECT_EQ(first->SubItem(1)->ForeColor, kRoomRowColour);
    EXPECT_EQ(first->SubItem(6)->Picture, SkinImageList().Picture(QStringLiteral("reuse\\ping5.ico")));
    EXPECT_EQ(first->SubItem(7)->text, QStringLiteral("N/A"));
    // The text and the Tag differ on purpose: the player reads N/A, while the Tag holds the number
    // 300, a ping at which EnterRoomFromRow asks before it enters.
    EXPECT_EQ(first->SubItem(7)->Tag, QStringLiteral("300"));
    const ucList::Row second = list->lvRoom->List().ListItem(1);
    EXPECT_EQ(second->SubItem(3)->text, QString());
    EXPECT_FALSE(second->SubItem(3)->Link);
    delete list;
}

TEST_F(RoomListTest, AGameOutsideTheCatalogueGivesAnEmptyListAndDoubleClicksDoNothing) {
    Catalog().War3GameId = 77;
    auto* list = new frmRoomList();
    EXPECT_EQ(list->lvRoom->List().ListCount(), 0);
    // With no rows there is no selected row either, and the handler must cope with that without
    // raising a box.
    list->lvRoom_ItemDblClick();
    EXPECT_TRUE(boxes_.isEmpty());
    delete list;
}

// A match room whose count claims far more sub-rooms than the catalogue
// holds lists the one it has: a slot left empty makes no room and no row.
TEST_F(RoomListTest, AMatchRoomListsTheSubRoomsItHasWhateverItsCountClaims) {
    auto match = std::make_shared<cls_room>();
    match->roomid = 70;
    match->rtype = 3;
    match->show = 1;
    // Both the slot range and subnum say 32767, but only the last slot gets a room. The page has
    // to reach that slot to list room 71, so stopping at the first empty one would fail the test.
    match->Re_subRoom(32767, 1);
    match->subnum = 32767;
    const RoomRef held = match->Get_subRoom(32767);
    held->roomid = 71;
    held->rtype = 3;
    // The index 3 matches the room's rtype. The room goes in before the page is built, or it would
    // get no row.
    Catalog().GameList.Write(1)->shown.Write(3)->Append(match);
    auto* list = new frmRoomList();
    const QStringList keys = Keys(*list);
    EXPECT_EQ(keys.count(QStringLiteral("Game1_R71")), 1);
    EXPECT_FALSE(keys.contains(QStringLiteral("Game1_R70")));
    EXPECT_FALSE(keys.contains(QStringLiteral("Game1_R0")));
    // Counted after the page was built: still one held room, so walking the claimed range did not
    // fill the empty slots.
    EXPECT_EQ(match->SubRoomSlots().Held().size(), 1);
    delete list;
}

TEST_F(RoomListTest, ADoubleClickEntersAsksOrShowsTheRoom) {
    // Not in a room.
    const struct {
        const char* key;
        const char* ping;
        uint32_t sinceLastEntry;
        // Null means that the double click must do nothing at all; the state is then not compared.
        const char* box;
        int state;
    } outside[] = {
        {"Game1_R1", "90", 5000, "该房间延迟严重，您确定进入吗？", 0},
        {"Game1_R1", "300", 5000, "该房间延迟严重，您确定进入吗？", 0},
        {"Game1_R1", "89", 3001, "正在进入房间......", 2},
        {"Game1_R1", "89", 3000, "正在进入房间......", 1},
        {"", "10", 5000, nullptr, 0},
        {"Game1_R99", "10", 5000, nullptr, 0},
        {"Game1_R65537", "10", 5000, nullptr, 0},  // room 1 once wrapped to 16 bits
    };
    // The cases stand on both sides of two limits. Ping 89 enters and 90 asks first. An entry 3001
    // ms after the last one goes to state 2 and opens a socket, while one after exactly 3000 ms
    // stays in state 1 without a socket.
    for (const auto& c : outside) {
        boxes_.clear();
        Catalog().EnterRoomState = 0;
        // Dates the last entry back from the fixture's clock, so the elapsed time is exactly the
        // case's number and does not depend on how fast the test runs.
        Catalog().EnterRoomTime = clock_.TickMs() - c.sinceLastEntry;
        // The sockets pile up over the cases, so only the growth during this one is compared.
        const size_t sockets = gameSockets_.size();
        EnterRoomFromRow(QLatin1String(c.key), QLatin1String(c.ping));
        if (!c.box) {
            EXPECT_TRUE(boxes_.isEmpty()) << c.key;
            continue;
        }
        ASSERT_EQ(boxes_.size(), 1) << c.key << " " << c.ping;
        EXPECT_EQ(boxes_[0].text, QString::fromUtf8(c.box));
        EXPECT_EQ(Catalog().EnterRoomState, c.state) << c.ping << " " << c.sinceLastEntry;
        EXPECT_EQ(gameSockets_.size() - sockets, c.state == 2 ? 1u : 0u);
        // State 0 with a box means the ping question is still open: nothing has been entered yet,
        // and the box carries the ids needed to go on.
        if (c.state == 0) {
            EXPECT_EQ(boxes_[0].Tag, QStringLiteral("PingMsg"));
            EXPECT_EQ(boxes_[0].mmType, 100);
            EXPECT_EQ(boxes_[0].Msg, (QStringList{"1", "1"}));
            EXPECT_EQ(boxes_[0].frm, ShellMain().CurPage);
        } else {
            EXPECT_EQ(Catalog().EnterRoomId, 1);
        }
    }

    // In "新手区".
    EnterDirectly(1);
    // Drops whatever entering room 1 recorded, so that only the effects of the double clicks are
    // counted.
    boxes_.clear();
    calls_.clear();
    // A ping of 300 raises no question here, because the user is already in room 1: the click just
    // goes to its tab.
    EnterRoomFromRow(QStringLiteral("Game1_R1"), QStringLiteral("300"));
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_EQ(calls_, QStringList{QStringLiteral("select tab 2")});
    EnterRoomFromRow(QStringLiteral("Game1_R2"), QStringLiteral("300"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("您正在房间 新手区 确定要切换房间吗？"));
    EXPECT_EQ(boxes_[0].Tag, QStringLiteral("changeroom"));
    EXPECT_EQ(boxes_[0].sType, 2);
    // Changing rooms is asked before the slow ping is mentioned; the ping travels along in the box
    // instead.
    EXPECT_EQ(boxes_[0].pingval, 300);
    EXPECT_EQ(boxes_[0].frm, nullptr);
    // The game id comes first and the room id second, which the earlier pair of 1 and 1 could not
    // show.
    EXPECT_EQ(boxes_[0].Msg, (QStringList{"1", "2"}));
}

TEST_F(RoomListTest, TheSignUpLinkOpensThePageWithTheTokenOnlyOnTheOwnHost) {
    // The port is part of the host: the same address with port 9090 counts as foreign below and
    // gets no token.
    Deployment().webHost = QStringLiteral("127.0.0.1:8080");
    ShellMain().MyInfo.webPwd = QStringLiteral("0123456789abcdef0123456789abcdef");
    // A fixed key makes the token repeatable, so the one computed for the expected address equals
    // the one made by the click.
    SetWebLinkKeySource([] { return 3; });
    frmWeb::SetPresenter([](const WebPopupRequest&) {});
    const RoomRef room = FindGameRoom(1, 51);
    const struct {
        QString signWeb;
        QString url;  // empty: nothing opens
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:8080/battle/sign/51.html"),
         QStringLiteral("http://127.0.0.1:8080/battle/sign/51.html?k=") +
             getWebLinkpwd(QStringLiteral("tester_1"), ShellMain().MyInfo.webPwd)},
        {QStringLiteral("http://sign.example/51"), QStringLiteral("http://sign.example/51")},
        {QStringLiteral("http://127.0.0.1:9090/x"), QStringLiteral("http://127.0.0.1:9090/x")},
        {QStringLiteral("file:///x"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        // Clears the previous case's request, so the single request expected below belongs to this
        // case.
        frmWeb::Reset();
        frmWeb::SetPresenter([](const WebPopupRequest&) {});
        room->signWeb = c.signWeb;
        OpenSignUpPage(QStringLiteral("Game1_R51"), 3, 15360, 10860);
        if (c.url.isEmpty()) {
            EXPECT_TRUE(frmWeb::Requests().isEmpty()) << c.signWeb.toStdString();
            continue;
        }
        ASSERT_EQ(frmWeb::Requests().size(), 1) << c.signWeb.toStdString();
        const WebPopupRequest& r = frmWeb::Requests().front();
        EXPECT_EQ(r.url, c.url);
        // The place agrees with centring at 15 units a pixel: (15360 - 941 * 15) / 2 gives 622
        // after rounding down, and (10860 - 560 * 15) / 2 gives 1230.
        EXPECT_EQ(QList<int32_t>({r.x, r.y, r.w, r.h}), QList<int32_t>({622, 1230, 941, 560}));
        EXPECT_EQ(r.tag, QStringLiteral("报名3"));
        EXPECT_EQ(r.title, QStringLiteral("比赛报名"));
    }
    // Another column, no room: nothing.
    room->signWeb = QStringLiteral("http://sign.example/51");
    frmWeb::Reset();
    frmWeb::SetPresenter([](const WebPopupRequest&) {});
    // The loop ended with an empty link, so a working one was set again: only the column 2 and the
    // unknown room 99 can now stop the page from opening.
    OpenSignUpPage(QStringLiteral("Game1_R51"), 2, 15360, 10860);
    OpenSignUpPage(QStringLiteral("Game1_R99"), 3, 15360, 10860);
    EXPECT_TRUE(frmWeb::Requests().isEmpty());
    // A click while a sign-up page shows closes it instead.
    OpenSignUpPage(QStringLiteral("Game1_R51"), 3, 15360, 10860);
    QWidget shown;
    // The click finds an open page through these tables, so a plain widget entered in both and
    // shown can stand for it. The request count then stays at 1.
    ProgramWindows().Forms.insert(QStringLiteral("frmweb"), &shown);
    ProgramWindows().FormOpen.insert(QStringLiteral("frmweb"), true);
    shown.show();
    OpenSignUpPage(QStringLiteral("Game1_R51"), 3, 15360, 10860);
    EXPECT_EQ(frmWeb::Requests().size(), 1);
    // The entries refer to a local widget and must be gone before it is destroyed at the end of
    // the test.
    ProgramWindows().Forms.remove(QStringLiteral("frmweb"));
    ProgramWindows().FormOpen.remove(QStringLiteral("frmweb"));
    SetWebLinkKeySource({});
}

// More rooms than fit: every kind, running, coming and ended matches, sign-up
// links, long Chinese names, pings of three servers.
TEST_F(RoomListTest, ScreenshotWithMoreRoomsThanFit) {
    LoginGrants& login = MyLogin();
    login.serverTime = 1780000000;  // 2026-05-29 04:26:40 UTC+8
    // Ties the server time to the present tick, so the matches below are running, coming or ended
    // whatever the day of the test run.
    login.tickBase = TickBaseAt(platform::TimeGetTime());
    GameInfo& game = *Catalog().GameList.Write(1);
    const char* names[] = {"天梯积分赛（每日晚间场）", "老玩家怀旧区", "潮崖3C 高手切磋", "Runeward 新人练习场",
                           "金币挑战赛·周末特别场", "夜猫子专区", "战队友谊赛", "休闲娱乐区", "地图测试区",
                           "高手进阶区", "金币擂台"};
    for (int i = 0; i < 11; ++i) {
        auto room = std::make_shared<cls_room>();
        room->roomid = 100 + i;
        // Indexes 0, 3, 6 and 9 become type 2 with a gold condition and a prize; the other seven
        // are type 1.
        room->rtype = i % 3 == 0 ? 2 : 1;
        room->roomName = QString::fromUtf8(names[i]);
        room->MaxNum = 200;
        room->Condition = i % 3 == 0 ? QStringLiteral("金币 500 以上") : QStringLiteral("所有玩家");
        room->prize = i % 3 == 0 ? QStringLiteral("金币 300") : QString();
        room->ip = QString::number(1 + i % 3);
        game.rooms.append(room);
        // A room stands in the game's own list and, under its type, in both all and shown; the
        // three are filled together so that they agree.
        game.all.Write(room->rtype)->Append(room);
        game.shown.Write(room->rtype)->Append(room);
    }
    // The count is a field of its own and does not follow the list, so it is set again after the
    // rooms are added.
    game.roomCount = static_cast<int32_t>(game.rooms.count());
    FindGameRoom(1, 51)->signWeb = QStringLiteral("http://127.0.0.1/battle/sign/51.html");
    FindGameRoom(1, 52)->signWeb = QStringLiteral("http://127.0.0.1/battle/sign/52.html");
    FindGameRoom(1, 53)->signWeb = QStringLiteral("http://127.0.0.1/battle/sign/53.html");
    QString online = QStringLiteral("<online><g id=\"1\">");
    // Spreads the player numbers between 0 and 96, below the 200 places of the added rooms: room
    // 51 gets 1887 % 97 = 44.
    for (int id : {1, 2, 3, 4, 51, 52, 53, 521, 522, 6, 61, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110})
        online += QStringLiteral("<r id=\"%1\" n=\"%2\"/>").arg(id).arg((id * 37) % 97);
    ASSERT_TRUE(UpdateOnlinePlayerNum(1, online + QStringLiteral("</g></online>")));
    // Against the server time 1780000000, room 51's match is running (1779990000 to 1780005400),
    // those of 52 and 521 start 40000 and 100000 seconds later, and that of 53 is long over.
    ASSERT_TRUE(UpdateMatchRoom(
        1, QStringLiteral("<act><g id=\"1\"><r id=\"51\"><a st=\"1779990000\" et=\"1780005400\" p=\"晋级复赛\" id=\"102\"/></r>"
                          "<r id=\"52\"><a st=\"1780040000\" et=\"1780090000\" p=\"晋级决赛\" id=\"103\"/></r>"
                          "<r id=\"521\"><a st=\"1780100000\" et=\"1780190000\" p=\"晋级决赛\" id=\"104\"/></r>"
                          "<r id=\"53\"><a st=\"1735689600\" et=\"1735776000\" p=\"冠军 500 金币\" id=\"106\" final=\"1\"/></r>"
                          "</g></act>")));
    SkinImageList().SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
    auto* list = new frmRoomList();
    // The pings arrive after the page is built, so the picture shows rows that took them over
    // later.
    UpdatePing(static_cast<uint32_t>(IPToLong(QStringLiteral("127.0.0.1"))), 38);
    UpdatePing(static_cast<uint32_t>(IPToLong(QStringLiteral("127.0.0.2"))), 104);
    UpdatePing(static_cast<uint32_t>(IPToLong(QStringLiteral("127.0.0.3"))), 300);
    // 19 rows fill the page, so a twentieth is the first one that has to be scrolled to.
    EXPECT_GT(list->lvRoom->List().ListCount(), 19);  // 475 / 25 rows fit
    EXPECT_FALSE(SaveScreenshot(*list, QStringLiteral("room_list_page_more_rooms_than_fit")).isEmpty());
    delete list;
    SkinImageList().SetPath(QString());
}

}  // namespace
}  // namespace korvath::test
