#include "client/catalog/GameTable.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/RoomEntryReply.h"
#include "client/shellmain/ShellMainState.h"
#include "tests/client/shellmain/RoomEntryFixture.h"

namespace korvath::test {
namespace {

using RoomEntryTest = RoomEntryFixture;

// The expected request body is 28 bytes: a 16-byte name field (8 letters, a zero, 7 spaces), a
// little-endian 32-bit 1001, two 16-bit ones and four zero bytes. The explicit lengths matter,
// because a QByteArray built from a bare literal would stop at the first zero.
const QByteArray kEnterRoom1 = QByteArray("tester_1\0       ", 16) + QByteArray("\xE9\x03\x00\x00", 4) +
                               QByteArray("\x01\x00", 2) + QByteArray("\x01\x00", 2) + QByteArray(4, '\0');

TEST_F(RoomEntryTest, AStartPastTheGuardConnectsAtOnceAndSendsTheRequestOnceConnected) {
    // One millisecond beyond the guard. The next test uses exactly 3000 and is still deferred, so
    // the two together pin the boundary.
    Catalog().EnterRoomTime = clock_.TickMs() - 3001;
    StartRoomEntry(1, 1);
    EXPECT_EQ(Catalog().EnterRoomState, 2);
    ASSERT_EQ(gameSockets_.size(), 1u);
    EXPECT_EQ(GameSocket().RemoteHost(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(GameSocket().RemotePort(), 8888);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("正在进入房间......"));
    EXPECT_EQ(boxes_[0].mmType, 1);
    EXPECT_EQ(boxes_[0].sType, 1);
    EXPECT_EQ(boxes_[0].Tag, QStringLiteral("0"));
    EXPECT_EQ(box_.counter, QStringLiteral("60"));

    // The socket is not connected yet, so this step must leave the state at 2 and send nothing.
    StepAfter(200);
    EXPECT_EQ(Catalog().EnterRoomState, 2);
    EXPECT_TRUE(SentBodies(GameSocket(), 2).isEmpty());
    GameSocket().SetState(7);
    StepAfter(200);
    EXPECT_EQ(Catalog().EnterRoomState, 3);
    EXPECT_EQ(SentBodies(GameSocket(), 2), QList<QByteArray>{kEnterRoom1});
    // A further step in state 3 must not repeat the request.
    StepAfter(200);
    EXPECT_EQ(SentBodies(GameSocket(), 2).size(), 1);
}

TEST_F(RoomEntryTest, AStartWithinTheGuardDefersAndConnectsWhenTheCounterReads58) {
    Catalog().EnterRoomTime = clock_.TickMs() - 3000;
    StartRoomEntry(1, 1);
    EXPECT_EQ(Catalog().EnterRoomState, 1);
    EXPECT_TRUE(gameSockets_.empty());
    // The counter starts at 60, so the first second gives 59 and still no socket; the connection
    // is made by the second tick, at 58.
    StepAfter(1000);
    EXPECT_EQ(box_.counter, QStringLiteral("59"));
    EXPECT_EQ(Catalog().EnterRoomState, 1);
    EXPECT_TRUE(gameSockets_.empty());
    StepAfter(1000);
    EXPECT_EQ(box_.counter, QStringLiteral("58"));
    EXPECT_EQ(Catalog().EnterRoomState, 2);
    ASSERT_EQ(gameSockets_.size(), 1u);
    EXPECT_EQ(GameSocket().connects, 1);
}

TEST_F(RoomEntryTest, TheCountdownReconnectsEachSecondAndGivesUpTheNoteButNotTheRequest) {
    StartRoomEntry(1, 1);
    ASSERT_EQ(Catalog().EnterRoomState, 2);
    GameSocket().SetState(6);  // still connecting
    // Stops one millisecond short of the first tick, so the count is still the single connect made
    // by the start. Each later step then crosses exactly one tick: after step 59 there are 60
    // connects and the counter reads 1.
    StepAfter(999);
    EXPECT_EQ(GameSocket().connects, 1);
    for (int step = 1; step <= 59; ++step) {
        StepAfter(1000);
        EXPECT_EQ(GameSocket().connects, 1 + step) << step;
    }
    EXPECT_EQ(box_.counter, QStringLiteral("1"));
    // The last tick replaces the counter with the failure note and does not reconnect, so the
    // total stays at 60.
    StepAfter(1000);
    EXPECT_EQ(box_.note, QStringLiteral("无法连接远程服务器!"));
    EXPECT_EQ(box_.counter, QString());
    EXPECT_EQ(GameSocket().connects, 60);
    StepAfter(1000);
    EXPECT_EQ(GameSocket().connects, 60);
    // The state is still 2 after the note, which is why a connection that comes up late still gets
    // its request sent.
    EXPECT_EQ(Catalog().EnterRoomState, 2);
    GameSocket().SetState(7);
    StepAfter(200);
    EXPECT_EQ(SentBodies(GameSocket(), 2).size(), 1);
}

TEST_F(RoomEntryTest, ClosingTheBoxEndsTheEntryWithoutDisconnectOrRequest) {
    StartRoomEntry(1, 1);
    box_.visible = false;
    Catalog().EnterRoomState = 0;  // the box's ShutDown
    // Even a connected socket gets no request once the state is 0, and its state staying 7 shows
    // that the entry did not close it either.
    GameSocket().SetState(7);
    StepAfter(1000);
    EXPECT_TRUE(SentBodies(GameSocket(), 2).isEmpty());
    EXPECT_EQ(GameSocket().State(), 7);
}

TEST_F(RoomEntryTest, RepliesToTheEntryRequest) {
    // The first field is the result, with 0 for admitted, and the last one becomes the player's
    // seat. The room's name is checked against the catalogue's, not against this text.
    const QStringList entered{QStringLiteral("0"), QStringLiteral("测试员一号"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("47138"), QStringLiteral("127.0.0.1"), QStringLiteral("9")};
    StartRoomEntry(1, 1);
    // Set by hand so that the reply can be tested without running the connection first.
    Catalog().EnterRoomState = 3;
    // Result 127 is neither admission nor refusal: the box stays open and the entry goes on
    // waiting.
    RecMsg_2({QStringLiteral("127")});
    EXPECT_EQ(Catalog().EnterRoomState, 3);
    EXPECT_TRUE(box_.visible);
    EXPECT_FALSE(InRoom());

    // Moves the clock so that EnterRoomTime can be told apart from the time of the start: it must
    // carry the moment of the reply.
    clock_.Advance(500);
    RecMsg_2(entered);
    EXPECT_TRUE(InRoom());
    EXPECT_EQ(Catalog().CurRoomId, 1);
    EXPECT_EQ(Catalog().CurRoom->roomName, QStringLiteral("新手区"));
    EXPECT_EQ(Catalog().EnterRoomState, 0);
    EXPECT_EQ(Catalog().EnterRoomTime, clock_.TickMs());
    EXPECT_FALSE(box_.visible);
    EXPECT_EQ(ShellMain().MyInfo.roomIp, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ShellMain().MyInfo.playerinfo.seat, 9);
    // The room page itself opens through the room page's calls, not installed here.
    EXPECT_EQ(calls_, QStringList{QStringLiteral("voice 2")});
}

TEST_F(RoomEntryTest, RefusalsShutTheBoxAndShowTheServersText) {
    const struct {
        const char* result;
        int kind;
        // Result 2 alone gets the box of kind 101 with a link caption and a URL; 1 and 5 get the
        // plain kind 4.
        const char* link;
    } cases[] = {{"1", 4, ""}, {"2", 101, "充值"}, {"5", 4, ""}};
    for (const auto& c : cases) {
        // With the list emptied, entry 0 is the new waiting box and entry 1 the refusal.
        boxes_.clear();
        StartRoomEntry(1, 1);
        RecMsg_2({QString::fromUtf8(c.result), QStringLiteral("房间已满")});
        EXPECT_FALSE(box_.visible) << c.result;
        EXPECT_EQ(Catalog().EnterRoomState, 0) << c.result;
        ASSERT_EQ(boxes_.size(), 2) << c.result;
        EXPECT_EQ(boxes_[1].text, QStringLiteral("房间已满"));
        EXPECT_EQ(boxes_[1].mmType, c.kind) << c.result;
        EXPECT_EQ(boxes_[1].lblCaption, QString::fromUtf8(c.link));
        if (c.kind == 101) {
            EXPECT_TRUE(boxes_[1].URL.endsWith(QStringLiteral("/battle/imp/")));
        }
        EXPECT_FALSE(InRoom());
    }
}

TEST_F(RoomEntryTest, ALateEntryReplyAfterCancelStillMakesTheRoomCurrent) {
    StartRoomEntry(1, 7);
    box_.visible = false;
    Catalog().EnterRoomState = 0;
    // Admission is acted on whatever EnterRoomState says, so a cancel on the client does not undo
    // a request the server has already granted.
    RecMsg_2({QStringLiteral("0"), QStringLiteral("n"), QStringLiteral("127.0.0.1"), QStringLiteral("0"),
              QStringLiteral("127.0.0.1"), QStringLiteral("3")});
    EXPECT_TRUE(InRoom());
    EXPECT_EQ(Catalog().CurRoomId, 7);
    EXPECT_EQ(calls_, (QStringList{QStringLiteral("room page 4"), QStringLiteral("voice 2")}));
}

TEST_F(RoomEntryTest, AnUnknownRoomStartsNothing) {
    // Room 999 is not in the catalogue, so the entry stops before it touches the state, a box or a
    // socket.
    StartRoomEntry(1, 999);
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_TRUE(gameSockets_.empty());
    EXPECT_EQ(Catalog().EnterRoomState, 0);
    EXPECT_FALSE(Catalog().EnterRoom);
}

TEST_F(RoomEntryTest, QuickButtonsAndLeadRoomQuestions) {
    EnterDirectly(1);
    // The player is in room 1 and the button leads to room 7, so a question comes first. Msg
    // carries the game and room that the changeroom action will need.
    QuickRoomClick(1, 7, 8);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("您正在房间 新手区 确定要切换房间吗？"));
    EXPECT_EQ(boxes_[0].mmType, 100);
    EXPECT_EQ(boxes_[0].sType, 2);
    EXPECT_EQ(boxes_[0].Tag, QStringLiteral("changeroom"));
    EXPECT_EQ(boxes_[0].Msg, (QStringList{QStringLiteral("1"), QStringLiteral("7")}));

    boxes_.clear();
    calls_.clear();
    // The button's own room is already the current one, so the click brings its tab forward
    // without a question.
    EnterDirectly(7);
    QuickRoomClick(1, 7, 8);
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_EQ(calls_, (QStringList{QStringLiteral("select tab 2"), QStringLiteral("hide web")}));

    // Clearing both ids puts the player outside any room for the clicks that follow.
    Catalog().CurRoomId = 0;
    Catalog().CurGameId = 0;
    calls_.clear();
    QuickRoomClick(2, 7, 8);
    EXPECT_EQ(calls_, (QStringList{QStringLiteral("award page"), QStringLiteral("hide web")}));
    EXPECT_TRUE(boxes_.isEmpty());

    // A ping of 90 is the first that asks, and nothing starts until the answer; 89 goes straight
    // in.
    EnterLeadRoom(1, 2, 90);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("该房间延迟严重，您确定进入吗？"));
    EXPECT_EQ(boxes_[0].Tag, QStringLiteral("PingMsg"));
    EXPECT_EQ(Catalog().EnterRoomState, 0);
    EnterLeadRoom(1, 2, 89);
    EXPECT_EQ(boxes_.last().mmType, 1);
    // Both 1 and 2 count as started here, since the guard decides which one it is.
    EXPECT_NE(Catalog().EnterRoomState, 0);
}

TEST_F(RoomEntryTest, FriendRooms) {
    EnterDirectly(1);
    // Same room and same address as the current ones: the tab is selected and false is returned. A
    // different address makes it another server, so the next call asks, with the address as a
    // third Msg part.
    EXPECT_FALSE(EnterFriendRoom(1, 1, QStringLiteral("127.0.0.1")));
    EXPECT_EQ(calls_, QStringList{QStringLiteral("select tab 2")});
    EXPECT_TRUE(EnterFriendRoom(1, 1, QStringLiteral("127.0.0.2")));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].Tag, QStringLiteral("changeroom"));
    EXPECT_EQ(boxes_[0].Msg, (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("127.0.0.2")}));

    // Not in a room: a catalogue server is entered, any other address is not.
    Catalog().CurRoomId = 0;
    Catalog().CurGameId = 0;
    boxes_.clear();
    // The result is true although nothing was started, so callers cannot read it as proof that an
    // entry began.
    EXPECT_TRUE(EnterFriendRoom(1, 2, QStringLiteral("10.1.2.3")));
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_TRUE(gameSockets_.empty());
    EXPECT_TRUE(EnterFriendRoom(1, 2, QStringLiteral("127.0.0.3")));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(GameSocket().RemoteHost(), QStringLiteral("127.0.0.3"));
    EXPECT_EQ(Catalog().EnterRoomIP, QStringLiteral("127.0.0.3"));
}

}  // namespace
}  // namespace korvath::test
