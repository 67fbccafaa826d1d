/*
 * Covers leaving a room and the message-box actions that leave one on the way to something else.
 * LeaveRoom tells the server with message 4, then resets the page, team, queue and voice state;
 * CheckLeaveRoom can refuse beforehand while the game is running. RunMsgBoxAction picks its action
 * by the answer's Tag and, for a change of room, validates the target before it leaves and enters.
 * The fixture's socket keeps all bodies sent, so the tests compare counts to show that nothing new
 * went out.
 */
#include "client/catalog/GameTable.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/RoomLeave.h"
#include "client/shellmain/ShellMainState.h"
#include "tests/client/shellmain/RoomEntryFixture.h"

namespace korvath::test {
namespace {

using RoomLeaveTest = RoomEntryFixture;

const QString kWar3Running = QStringLiteral("魔兽争霸启动中，不能离开房间！需要退出退出游戏才能离开房间！");

// Builds the answer a box would hand back: Tag chooses the action, Msg holds its parameters in
// order, and pingval is the delay that changeroom weighs. Fields not named here keep their
// defaults.
MsgBoxAnswer Ok(const QString& tag, QStringList msg = {}, int16_t pingval = 0) {
    MsgBoxAnswer a;
    a.Tag = tag;
    a.Msg = std::move(msg);
    a.pingval = pingval;
    return a;
}

TEST_F(RoomLeaveTest, LeavingAListRoomTellsTheServerAndResetsEverything) {
    EnterDirectly(1);
    // Each value is set away from its default first, so the checks after LeaveRoom can show a real
    // reset.
    ShellMain().RoomLink = {1234, 2};
    GameStart().team.TeamKind = 2;
    GameStart().team.MyPartyRole = 1;
    GameStart().flgBeginGame = true;
    GameStart().MatchQueueState = 1;
    Catalog().EnterRoomIP = QStringLiteral("127.0.0.2");
    GameSocket().SetState(7);
    LeaveRoom();
    // Eight bytes: the same little-endian 1001 as in the entry request, then the two 16-bit ones.
    // The length is given because of the zeros inside.
    EXPECT_EQ(SentBodies(GameSocket(), 4), QList<QByteArray>{QByteArray("\xE9\x03\x00\x00\x01\x00\x01\x00", 8)});
    // The list comparison also fixes the order: the room list is shown before chat and players are
    // cleared, and the voice calls come last.
    EXPECT_EQ(calls_, (QStringList{QStringLiteral("room list"), QStringLiteral("clear chat"),
                                   QStringLiteral("clear players"), QStringLiteral("tab 2 \"\""),
                                   QStringLiteral("flgFrm 0"), QStringLiteral("voice 1"), QStringLiteral("voice 3")}));
    EXPECT_FALSE(InRoom());
    EXPECT_FALSE(Catalog().CurRoom);
    EXPECT_EQ(Catalog().CurGameId, 0);
    EXPECT_TRUE(Catalog().EnterRoomIP.isEmpty());
    EXPECT_EQ(ShellMain().RoomLink.time, 0u);
    EXPECT_EQ(ShellMain().RoomLink.state, 0);
    EXPECT_EQ(GameStart().team.TeamKind, 0);
    EXPECT_EQ(GameStart().team.MyPartyRole, 0);
    EXPECT_FALSE(GameStart().flgBeginGame);
    EXPECT_EQ(GameStart().MatchQueueState, 0);

    // A second leave sends nothing and shows no page.
    calls_.clear();
    // Sent bodies accumulate, so a count still at 1 means that this call added none.
    LeaveRoom();
    EXPECT_EQ(SentBodies(GameSocket(), 4).size(), 1);
    EXPECT_FALSE(calls_.contains(QStringLiteral("room list")));
}

TEST_F(RoomLeaveTest, LeavingTheVideoRoomKeepsThePage) {
    // Room 7 still reports the leave to the server, but the room list page is not brought up.
    EnterDirectly(7);
    GameSocket().SetState(7);
    LeaveRoom();
    EXPECT_EQ(SentBodies(GameSocket(), 4).size(), 1);
    EXPECT_FALSE(calls_.contains(QStringLiteral("room list")));
}

TEST_F(RoomLeaveTest, War3StartedByTheClientRefusesTheLeave) {
    EnterDirectly(1);
    const struct {
        uint8_t runState;
        int32_t curGame;
        bool allowed;
    } cases[] = {{2, 1, false}, {1, 1, true}, {0, 1, true}, {2, 0, true}};
    // A leave is refused when the game's runState is 2 and that game is the current one. The last
    // case has runState 2 but no current game, so it is allowed.
    for (const auto& c : cases) {
        boxes_.clear();
        Catalog().GameList.Write(1)->runState = c.runState;
        Catalog().CurGameId = c.curGame;
        EXPECT_EQ(CheckLeaveRoom(), c.allowed) << int(c.runState) << " " << c.curGame;
        EXPECT_EQ(boxes_.size(), c.allowed ? 0 : 1);
        if (!c.allowed) {
            EXPECT_EQ(boxes_[0].text, kWar3Running);
            EXPECT_EQ(boxes_[0].mmType, 100);
            EXPECT_EQ(boxes_[0].sType, 0);
        }
    }
    Catalog().GameList.Write(1)->runState = 2;
    Catalog().CurGameId = 1;
    boxes_.clear();
    // The same check with the caller's own text in place of the default one.
    EXPECT_FALSE(CheckLeaveRoomMsg(QStringLiteral("魔兽争霸启动中，不能离开主机！需要退出退出游戏才能离开主机！")));
    EXPECT_EQ(boxes_[0].text, QStringLiteral("魔兽争霸启动中，不能离开主机！需要退出退出游戏才能离开主机！"));

    // The leave questions stop at the refusal.
    boxes_.clear();
    // Without the running game this click would ask about changing rooms; here the refusal must be
    // the single box.
    QuickRoomClick(1, 7, 8);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, kWar3Running);
    // An answer that arrives while the game runs is checked again, so the player stays in the
    // room.
    RunMsgBoxAction(Ok(QStringLiteral("exitMatchRoom")));
    EXPECT_TRUE(InRoom());
}

TEST_F(RoomLeaveTest, ChangeRoomAction) {
    EnterDirectly(1);
    GameSocket().SetState(7);
    // A delay of 89 is below the limit, so the old room is left and room 2 entered at once. State
    // 1 rather than 2 shows that the guard defers the connection.
    RunMsgBoxAction(Ok(QStringLiteral("changeroom"), {QStringLiteral("1"), QStringLiteral("2")}, 89));
    EXPECT_FALSE(InRoom());
    EXPECT_EQ(Catalog().EnterRoomState, 1);
    EXPECT_EQ(Catalog().EnterRoomId, 2);
    EXPECT_EQ(boxes_.last().mmType, 1);

    EnterDirectly(1);
    calls_.clear();
    // At 90 the room is left before the delay question appears, so the player is already outside
    // while it is open. The question repeats game and room in Msg for its own OK.
    RunMsgBoxAction(Ok(QStringLiteral("changeroom"), {QStringLiteral("1"), QStringLiteral("3")}, 90));
    EXPECT_FALSE(InRoom());
    EXPECT_TRUE(calls_.contains(QStringLiteral("tab 2 \"\"")));
    EXPECT_EQ(boxes_.last().Tag, QStringLiteral("PingMsg"));
    EXPECT_EQ(boxes_.last().Msg, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    // Its OK enters without a further question.
    const int before = boxes_.size();
    RunMsgBoxAction(Ok(QStringLiteral("PingMsg"), {QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(boxes_.size(), before + 1);
    EXPECT_EQ(boxes_.last().mmType, 1);
    EXPECT_EQ(Catalog().EnterRoomId, 3);

    // An unknown room changes nothing; a stranger's server is not taken.
    EnterDirectly(1);
    // Counted after entering again, so that any leave message from the two calls below would show.
    const int sent = SentBodies(GameSocket(), 4).size();
    RunMsgBoxAction(Ok(QStringLiteral("changeroom"), {QStringLiteral("1"), QStringLiteral("999")}));
    RunMsgBoxAction(
        Ok(QStringLiteral("changeroom"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10.9.9.9")}));
    EXPECT_TRUE(InRoom());
    EXPECT_EQ(SentBodies(GameSocket(), 4).size(), sent);
}

TEST_F(RoomLeaveTest, FollowFriendAndExitActions) {
    EnterDirectly(1);
    GameSocket().SetState(7);
    // The parts are the friend's name, the game, the server number and the room. An unknown name
    // or a server number out of range must be rejected before the current room is given up.
    RunMsgBoxAction(Ok(QStringLiteral("followFriend"),
                       {QStringLiteral("stranger"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_TRUE(InRoom());
    RunMsgBoxAction(Ok(QStringLiteral("followFriend"),
                       {QStringLiteral("vip_2"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2")}));
    EXPECT_TRUE(InRoom());  // game 1 has three servers
    RunMsgBoxAction(Ok(QStringLiteral("followFriend"),
                       {QStringLiteral("vip_2"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_FALSE(InRoom());
    EXPECT_EQ(Catalog().EnterRoomState, 1);
    EXPECT_EQ(Catalog().EnterRoomId, 2);

    EnterDirectly(1);
    RunMsgBoxAction(Ok(QStringLiteral("exitMatchRoom")));
    EXPECT_FALSE(InRoom());
    EXPECT_TRUE(calls_.contains(QStringLiteral("room list")));

    EnterDirectly(1);
    calls_.clear();
    // Checking the last call shows that the leave's own calls run before the unload.
    RunMsgBoxAction(Ok(QStringLiteral("exitgame")));
    EXPECT_FALSE(InRoom());
    EXPECT_EQ(calls_.last(), QStringLiteral("unload"));
}

}  // namespace
}  // namespace korvath::test
