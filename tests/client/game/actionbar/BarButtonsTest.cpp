/*
 * Clicks the buttons of the action bar and checks what each click causes: a request to the server,
 * a game start, a message box, leaving the room or a web page. The fixture replaces the calls the
 * bar makes with recorders, and the lobby fixture collects the requests as pairs of a number and a
 * body. A test sets the shared room, host and team records first, then clicks, then compares the
 * bytes. In the bodies two-byte numbers have the low byte first, and each begins with the user's
 * seat, 07 00.
 */
#include "client/app/GameTeamInstalls.h"
#include "client/game/actionbar/ActionBarCalls.h"
#include "client/game/actionbar/EnterWarBar.h"
#include "client/ui/WindowRegistry.h"

#include "../../lobby/LobbyFixture.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/team/TeamWebCalls.h"
#include "client/shell/webapi/frmWeb.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

using nettest::FixedText;
using nettest::Hex;

// The user (seat 7, "我自己") in room 11 of game 1; the game checks pass, the
// leave checks allow, and every start and leave is recorded.
class BarButtonsTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        GameStart() = {};
        EnterWar() = {};
        BarCalls() = {};
        // Records the warning text as well as answering, so a test can tell which message a
        // refused leave would show.
        BarCalls().checkLeaveRoomMsg = [this](const QString& text) {
            leaveTexts_.append(text);
            return leaveAllowed_;
        };
        BarCalls().checkLeaveRoom = [this] { return leaveAllowed_; };
        BarCalls().leaveRoom = [this] { ++roomLeaves_; };
        BarCalls().startGame = [this](int32_t gameId, int16_t inWindow) { starts_.append({gameId, inWindow}); };
        BarCalls().webHost = QStringLiteral("web.test");
        InstallGameTeamCalls();
        room_->bAutoHost = 1;
        room_->mapid = QStringLiteral("1001");
        room_->mapCmd = QStringLiteral("-ap|-ar|-sd|-rd");
        // The clock belongs to the fixture, so TearDown must take the pointer back before the
        // fixture is destroyed.
        platform::SetActiveClock(&clock_);
    }
    void TearDown() override {
        platform::SetActiveClock(nullptr);
        frmWeb::Reset();
        TeamWeb() = {};
        BarCalls() = {};
        EnterWar() = {};
        GameStart() = {};
        LobbyTest::TearDown();
    }

    // The user in host 12 at slot `mySlot`, the owner in slot 0.
    void InHost(int16_t mySlot, uint8_t role = 0) {
        PutHost(0, 12, QStringLiteral("主机一"));
        Hosts().MyHostId = 12;
        // Role 1 makes the user the owner; the default 0 makes a plain member.
        Hosts().MyHostRole = role;
        Team().TeamKind = 4;
        Team().MySlot = mySlot;
        // Slot 0 is filled apart from the user's own slot, since the ready and start buttons also
        // look at the host's state.
        Team().TeamSlots[0].role = 1;
        Team().TeamSlots[0].inUse = true;
    }

    QStringList leaveTexts_;
    bool leaveAllowed_ = true;
    int roomLeaves_ = 0;
    QList<std::pair<int32_t, int16_t>> starts_;
};

TEST_F(BarButtonsTest, CreateHostSendsTheFirstCommandOfTheRoom) {
    ShellMain().MyInfo.nickName = QStringLiteral("玩家一");
    EnterWar().iBtEnter_Click(1);
    // The body is seat 7, the nickname as GBK bytes padded to 16, map id 1001 (E9 03), the command
    // padded to 32 and a zero byte: 2 + 16 + 2 + 32 + 1 = 53. Of "-ap|-ar|-sd|-rd" only the part
    // before the first bar is sent.
    const QByteArray body = Hex("07 00") + FixedText(Hex("CD E6 BC D2 D2 BB"), 16) + Hex("E9 03") +
                            FixedText("-ap", 32) + Hex("00");
    ASSERT_EQ(Sent().size(), 1);
    EXPECT_EQ(Sent()[0].first, 65);
    EXPECT_EQ(Sent()[0].second, body);
    EXPECT_EQ(body.size(), 53);

    room_->mapCmd.clear();
    EnterWar().iBtEnter_Click(1);
    // Offset 20 skips seat, name and map id. A room without commands still sends the full 32
    // bytes, all zero, so the length does not change.
    EXPECT_EQ(Sent()[1].second.mid(20, 33), FixedText("", 32) + Hex("00"));
}

TEST_F(BarButtonsTest, QuickEnterJoinsTheFirstJoinableHost) {
    // Three hosts are passed over for different reasons: 21 is full with 10 of 10, 22 is locked
    // and 23 has state 2. Host 24 is the first left, sent as 18 00.
    PutHost(0, 21, QStringLiteral("满")).players = 10;
    Hosts().RoomHosts[0].maxPlayers = 10;
    PutHost(1, 22, QStringLiteral("锁")).hostFlags = HostRecord::kLocked;
    PutHost(2, 23, QStringLiteral("开始了"), 2);
    PutHost(3, 24, QStringLiteral("可以进"));
    for (int i = 1; i <= 3; ++i) Hosts().RoomHosts[i].maxPlayers = 10;
    EnterWar().iBtEnter_Click(0);
    ASSERT_EQ(Sent().size(), 1);
    EXPECT_EQ(Sent()[0].first, 67);
    EXPECT_EQ(Sent()[0].second.left(4), Hex("07 00 18 00"));
    // Offset 20 skips the seat, the host id and a 16-byte field. The next byte is the action: 1
    // joins here, 2 leaves in the test further down.
    EXPECT_EQ(Sent()[0].second.mid(20), Hex("01 00 00 00 00"));
}

// The checks (and a missing map's search of the map folders) run once a
// click, whether they pass or fail and however many hosts are open.
TEST_F(BarButtonsTest, QuickEnterRunsTheGameChecksOnceAClick) {
    for (int16_t i = 0; i < 3; ++i) PutHost(i, static_cast<int16_t>(30 + i), QStringLiteral("主机")).maxPlayers = 10;
    int mapChecks = 0;
    bool mapFound = false;
    // The comma expression counts the call and then returns mapFound, which is captured by
    // reference so the test can switch the answer between clicks.
    GameFileChecks().checkGameMap = [&](int32_t, int16_t) { return ++mapChecks, mapFound; };
    EnterWar().iBtEnter_Click(0);
    EXPECT_EQ(mapChecks, 1);
    EXPECT_TRUE(Sent().isEmpty()) << "no host joined, none created";

    mapFound = true;
    mapChecks = 0;
    EnterWar().iBtEnter_Click(0);
    EXPECT_EQ(mapChecks, 1);
    ASSERT_EQ(Sent().size(), 1);
    EXPECT_EQ(Sent()[0].first, 67);
    // 1E 00 is host 30, the first of 30, 31 and 32.
    EXPECT_EQ(Sent()[0].second.left(4), Hex("07 00 1E 00"));

    // With players equal to maxPlayers in every record no host can be joined, so the click falls
    // through to creating one, request 65.
    for (HostRecord& host : Hosts().RoomHosts) host.players = host.maxPlayers;
    mapChecks = 0;
    EnterWar().iBtEnter_Click(0);
    EXPECT_EQ(mapChecks, 1) << "once, before creating";
    ASSERT_EQ(Sent().size(), 2);
    EXPECT_EQ(Sent()[1].first, 65);
}

TEST_F(BarButtonsTest, QuickEnterInAWarTeamRoomNeedsTheUsersSide) {
    // In a room of type 1 a host counts as joinable only if one of its two team names is the
    // user's. Host 21 has room but belongs to another team, so the click goes on to host 22 (16
    // 00), which matches on the second name.
    room_->roomType = 1;
    MyWarTeam().TeamName = QStringLiteral("龙队");
    HostRecord& other = PutHost(0, 21, QStringLiteral("别队"));
    other.maxPlayers = 10;
    other.teamName1 = QStringLiteral("虎队");
    HostRecord& mine = PutHost(1, 22, QStringLiteral("本队"));
    mine.maxPlayers = 10;
    mine.teamName2 = QStringLiteral("龙队");
    EnterWar().iBtEnter_Click(0);
    ASSERT_EQ(Sent().size(), 1);
    EXPECT_EQ(Sent()[0].second.left(4), Hex("07 00 16 00"));
}

TEST_F(BarButtonsTest, LeaveSendsJoinHostActionTwoUnlessWar3Runs) {
    InHost(3);
    EnterWar().iBtStart_Click(1);
    ASSERT_EQ(Sent().size(), 1);
    EXPECT_EQ(Sent()[0].first, 67);
    EXPECT_EQ(Sent()[0].second.left(4), Hex("07 00 0C 00"));
    EXPECT_EQ(Sent()[0].second.mid(20), Hex("02 00 00 00 00"));

    // From here the leave check refuses. Three different leave buttons are clicked; none may send,
    // and the team button's text differs from the other two.
    leaveAllowed_ = false;
    EnterWar().iBtReady_Click(1);
    EnterWar().iBtTeam_Click(3);
    EXPECT_EQ(Sent().size(), 1);
    EXPECT_EQ(leaveTexts_, (QStringList{QStringLiteral("魔兽争霸启动中，不能离开主机！需要退出退出游戏才能离开主机！"),
                                        QStringLiteral("魔兽争霸启动中，不能离开主机！需要退出退出游戏才能离开主机！"),
                                        QStringLiteral("魔兽争霸启动中，不能离开！需要退出退出游戏才能离开！")}));
}

TEST_F(BarButtonsTest, LeaveInARoomWithoutHostsLeavesTheRoomAndEmptiesTheTag) {
    room_->bAutoHost = 0;
    // In a room without hosts this puts "1" in startLeaveTag, so finding the tag empty afterwards
    // shows that the click cleared it.
    EnterWar().ShowEnterOrStart();
    EnterWar().iBtStart_Click(1);
    EXPECT_EQ(roomLeaves_, 1);
    EXPECT_TRUE(EnterWar().view.startLeaveTag.isEmpty());
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(BarButtonsTest, OwnersFirstStartOnlyAnnouncesIt) {
    InHost(0, 1);
    EnterWar().iBtStart_Click(0);
    ASSERT_EQ(Sent().size(), 1);
    EXPECT_EQ(Sent()[0].first, 69);
    // Seat 7, host 12, slot 0, state 3. The owner's first click sends only this, and the game is
    // not started yet.
    EXPECT_EQ(Sent()[0].second, Hex("07 00 0C 00 00 03"));
    EXPECT_TRUE(starts_.isEmpty());

    // Once the begin flag is set, the same button starts game 1 locally with inWindow 0 and sends
    // nothing more.
    GameStart().flgBeginGame = true;
    EnterWar().iBtStart_Click(0);
    EXPECT_EQ(Sent().size(), 1);
    EXPECT_EQ(starts_, (QList<std::pair<int32_t, int16_t>>{{1, 0}}));
}

TEST_F(BarButtonsTest, ReadyJoinsAGameTheHostHasBegun) {
    InHost(4);
    EnterWar().iBtReady_Click(0);
    ASSERT_EQ(Sent().size(), 1);
    // The same request as the owner's, but with the member's slot 4. The host's slot is not in
    // state 3 yet, so no game starts.
    EXPECT_EQ(Sent()[0].second, Hex("07 00 0C 00 04 03"));
    EXPECT_TRUE(starts_.isEmpty());
    Team().TeamSlots[0].state = 3;
    EnterWar().iBtReady_Click(0);
    EXPECT_EQ(starts_.size(), 1);
    // The click above is checked only for the start, so the count is taken afresh here and the
    // next check does not depend on whether that click also sent a request.
    const qsizetype before = Sent().size();
    EnterWar().iBtReady_Click(2);
    ASSERT_EQ(Sent().size(), before + 1);
    // Taking ready back is the same request with state 2 in place of 3.
    EXPECT_EQ(Sent().last().second, Hex("07 00 0C 00 04 02"));
}

TEST_F(BarButtonsTest, NoReadyRequestWhileTheUsersSlotIsUnknown) {
    InHost(kNoSlot);
    // Both requests carry the slot number, so without a known slot there is nothing valid to send.
    EnterWar().iBtReady_Click(0);
    EnterWar().iBtReady_Click(2);
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(BarButtonsTest, QuickStartAsksWhetherTheUserIsReady) {
    InHost(4);
    EnterWar().QuickStartBut_Click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("准备游戏有木有？准备游戏有木有？"));
    EXPECT_EQ(boxes_[0].mmType, 101);
    EXPECT_EQ(boxes_[0].sType, 2);

    // With the user and the host both in state 3 the button starts the game instead of asking; the
    // box count stays at one.
    Team().TeamSlots[4].state = 3;
    Team().TeamSlots[0].state = 3;
    EnterWar().QuickStartBut_Click();
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(starts_.size(), 1);
}

TEST_F(BarButtonsTest, JoinQueueIsRefusedWithinTwoSeconds) {
    clock_.SetTick(50000);
    EnterWar().iBtTeam_Click(2);
    // Exactly 2,000 ms after the first request is still refused; at 52001 the difference is 2,001
    // and the request goes out.
    clock_.SetTick(52000);
    EnterWar().iBtTeam_Click(2);
    ASSERT_EQ(Sent().size(), 1);
    EXPECT_EQ(Sent()[0].second, Hex("07 00 01"));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("对不起，由于您请求排队的操作过于频繁，请稍后再试！"));
    EXPECT_EQ(GameStart().LastMatchQueueTime, 50000u) << "a refused click does not move the time";
    clock_.SetTick(52001);
    EnterWar().iBtTeam_Click(2);
    EXPECT_EQ(Sent().size(), 2);
}

TEST_F(BarButtonsTest, QueueButtonsFollowTheQueueState) {
    Team().MySlot = 2;
    Team().TeamSlots[2].teamId = 123456;
    EnterWar().iBtTeam_Click(1);
    // Action 3 is followed by the party id in four bytes, low byte first: 123456 is 0x0001E240,
    // sent as 40 E2 01 00.
    EXPECT_EQ(Sent()[0], std::make_pair(46, Hex("07 00 03 40 E2 01 00")));
    EnterWar().iBtTeam_Click(3);
    EXPECT_EQ(Sent().size(), 1) << "not queued: nothing to cancel";
    // The cancel button depends on the queue state: state 1 sends request 42 with action 2, state
    // 2 sends request 48 with the seat alone, and state 0 sends nothing.
    GameStart().MatchQueueState = 1;
    EnterWar().iBtTeam_Click(3);
    EXPECT_EQ(Sent()[1], std::make_pair(42, Hex("07 00 02")));
    GameStart().MatchQueueState = 2;
    EnterWar().iBtTeam_Click(3);
    EXPECT_EQ(Sent()[2], std::make_pair(48, Hex("07 00")));

    room_->bAutoTeam = 2;
    EnterWar().iBtTeam_Click(0);
    EXPECT_EQ(Sent().size(), 3) << "a party is made only where bAutoTeam is 1";
    room_->bAutoTeam = 1;
    EnterWar().iBtTeam_Click(0);
    // Action 1 makes a new party, so the id is sent as 0 even though the user's slot still holds
    // 123456.
    EXPECT_EQ(Sent()[3], std::make_pair(46, Hex("07 00 01 00 00 00 00")));
}

// The popup web window, loaded under its name, shown by a page and hidden.
class FakeWebWindow : public QObject, public WebWindow {
public:
    // QObject itself has no "visible" property, so setProperty adds a dynamic one that can be read
    // back by name.
    void ShowPage(const WebPopupRequest&) override { setProperty("visible", true); }
    void HidePage() override { setProperty("visible", false); }
};

TEST_F(BarButtonsTest, ResultsPageOpensCentredAndASecondClickClosesIt) {
    FakeWebWindow web;
    ProgramWindows().FormOpen.insert(QStringLiteral("frmweb"), true);
    ProgramWindows().Forms.insert(QStringLiteral("frmweb"), &web);
    // Odd sizes make the centred position end in one half on both axes. Rounding halves to even
    // gives 2400 and 2250, where rounding them up would give 2401 and 2251.
    ProgramWindows().MainWidth = 12001;
    ProgramWindows().MainHeight = 9001;
    EnterWar().FightNewsBut_Click();
    ASSERT_EQ(frmWeb::Requests().size(), 1);
    const WebPopupRequest& page = frmWeb::Requests()[0];
    EXPECT_EQ(page.x, 2400) << "2400.5 halves to even";
    EXPECT_EQ(page.y, 2250) << "2250.5 halves to even";
    EXPECT_EQ(page.w, 574);
    EXPECT_EQ(page.h, 297);
    EXPECT_EQ(page.tag, QStringLiteral("http://web.test/battle/list_sync/outcome/index.php?roomid="));
    // The tag is the address without the room number and serves as the key for the second click;
    // only the url gets the 11 appended.
    EXPECT_EQ(page.url, page.tag + QStringLiteral("11"));
    ASSERT_TRUE(frmWeb::Visible());

    Catalog().CurRoomId = 12;
    EnterWar().FightNewsBut_Click();
    EXPECT_FALSE(frmWeb::Visible()) << "the key carries no room: another room's click closes it";
    EXPECT_EQ(frmWeb::Requests().size(), 1);
}

}  // namespace
}  // namespace korvath
