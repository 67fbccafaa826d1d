#include "client/catalog/GameTable.h"
#include "client/game/hostteam/HostTeamPanel.h"
#include "client/net/NetState.h"
#include "client/app/MainTimerWork.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/RoomKeepAliveReply.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatKeepAliveReply.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarTeamAssemblyWatch.h"
#include "client/ui/WindowRegistry.h"
#include "tests/client/shellmain/RoomEntryFixture.h"

namespace korvath::test {
namespace {


class KeepAliveTest : public RoomEntryFixture {
protected:
    void Tick(uint32_t ms) {
        clock_.Advance(ms);
        work_.KeepAliveWork().TimerKeepAlive_Timer();
    }
    // A connected game link whose last send was `idle` ms ago.
    void IdleGameLink(uint32_t idle) {
        GameSocket().SetState(7);
        ShellMain().MyInfo.playerinfo.seat = 7;
        Net().GameNet->SendMessage(29, QStringLiteral("7"));
        GameSocket().sent.clear();
        clock_.Advance(idle);
    }

    MainTimers timers_;
    MainTimerWork work_{timers_};
};

TEST_F(KeepAliveTest, ChatKeepAliveAndLoginDrop) {
    UserInfo& me = ShellMain().MyInfo;
    me.chatId = 55;
    me.chatTime = clock_.TickMs();
    ChatSocket().SetState(7);
    Tick(10000);
    EXPECT_TRUE(SentBodies(ChatSocket(), 102).isEmpty());
    Tick(1);
    EXPECT_EQ(SentBodies(ChatSocket(), 102), QList<QByteArray>{QByteArray("\x37\x00\x00\x00", 4)});
    Tick(39999 - 10001);
    EXPECT_EQ(me.chatId, 55);
    Tick(1);
    EXPECT_EQ(me.chatId, 0);
    EXPECT_EQ(me.chatTime, 0u);

    // Before any reply it goes out every tick and the login is never dropped.
    me.chatId = 56;
    for (int i = 0; i < 50; ++i) Tick(1000);
    EXPECT_EQ(me.chatId, 56);
    RecMsg_102({QStringLiteral("1")});
    EXPECT_EQ(me.chatTime, clock_.TickMs());
    RecMsg_102({QStringLiteral("0")});
    EXPECT_EQ(me.chatId, 0);
}

// The keep-alive tick of a logged-in chat link is what asks again for a war
// team whose packets stopped arriving.
TEST_F(KeepAliveTest, TheChatTickAsksAgainForAnIncompleteWarTeam) {
    UserInfo& me = ShellMain().MyInfo;
    me.chatId = 55;
    me.chatTime = clock_.TickMs();
    ChatSocket().SetState(7);
    WarTeamInfoAssembling() = true;
    WarTeamWatch().lastPacket = clock_.TickMs();
    Tick(29999);
    EXPECT_TRUE(SentBodies(ChatSocket(), 111).isEmpty());
    Tick(1);
    EXPECT_EQ(SentBodies(ChatSocket(), 111), QList<QByteArray>{QByteArray("\x37\x00\x00\x00", 4)});
    WarTeamInfoAssembling() = false;
    WarTeamWatch() = {};
}

TEST_F(KeepAliveTest, ChatLoginEveryTenTicksOnlyWithAFullUser) {
    ShellMain().ServerLines[0].ChatIp = QStringLiteral("127.0.0.1");
    ShellMain().ServerLines[0].ChatPort = 7001;
    for (int i = 0; i < 9; ++i) Tick(1000);
    EXPECT_TRUE(chatSockets_.empty());
    Tick(1000);
    ASSERT_EQ(chatSockets_.size(), 1u);
    EXPECT_EQ(ChatSocket().RemotePort(), 7001);
    EXPECT_EQ(SentBodies(ChatSocket(), 101).size(), 1);
    for (int i = 0; i < 9; ++i) Tick(1000);
    EXPECT_EQ(SentBodies(ChatSocket(), 101).size(), 1);
    Tick(1000);
    EXPECT_EQ(SentBodies(ChatSocket(), 101).size(), 2);

    ShellMain().MyInfo.nickName.clear();
    for (int i = 0; i < 20; ++i) Tick(1000);
    EXPECT_EQ(SentBodies(ChatSocket(), 101).size(), 2);
}

TEST_F(KeepAliveTest, RoomKeepAliveAfterFifteenSecondsIdleInARoomOnly) {
    IdleGameLink(15000);
    Tick(0);
    EXPECT_TRUE(SentBodies(GameSocket(), 29).isEmpty());
    EnterDirectly(1);
    Tick(0);
    EXPECT_TRUE(SentBodies(GameSocket(), 29).isEmpty());
    Tick(1);
    EXPECT_EQ(SentBodies(GameSocket(), 29), QList<QByteArray>{QByteArray("\x07\x00", 2)});
    Tick(1000);
    EXPECT_EQ(SentBodies(GameSocket(), 29).size(), 1);
}

TEST_F(KeepAliveTest, TheRoomLinkReconnectsTwoMinutesAfterTheLastReply) {
    // Across the wrap of the millisecond clock as well.
    for (const uint32_t start : {1000000u, 0xFFFFFFFFu - 60000u}) {
        gameSockets_.clear();
        Net().GameNet = std::make_shared<NW_clsNetWork>(Net().tables, [this](int protocol) {
            auto socket = std::make_unique<platform::FakeSocketControl>(protocol);
            gameSockets_.push_back(socket.get());
            return std::unique_ptr<platform::SocketControl>(std::move(socket));
        });
        ShellMain().RoomLink = {};
        clock_.SetTick(start);
        EnterDirectly(1);
        RecMsg_29({QStringLiteral("0")});
        EXPECT_EQ(ShellMain().RoomLink.time, start);
        GameSocket().SetState(7);
        const int before = GameSocket().connects;
        Tick(120000);
        EXPECT_EQ(GameSocket().connects, before) << start;
        EXPECT_EQ(ShellMain().RoomLink.state, 0);
        Tick(1);
        EXPECT_EQ(GameSocket().connects, before + 1) << start;
        EXPECT_EQ(ShellMain().RoomLink.state, 1);
        EXPECT_EQ(ShellMain().RoomLink.time, 0u);
        // The rejoin has no bytes to send; the state moves on.
        GameSocket().sent.clear();
        GameSocket().SetState(7);
        work_.TimerEnterRoom_Timer();
        EXPECT_EQ(ShellMain().RoomLink.state, 2);
        EXPECT_TRUE(SentBodies(GameSocket(), 10).isEmpty());
        // No reconnect from states 1 to 3, however old the stamp.
        ShellMain().RoomLink.time = clock_.TickMs();
        Tick(500000);
        EXPECT_EQ(GameSocket().connects, before + 1);
    }
}

TEST_F(KeepAliveTest, EveryReplyMovesTheStampWhileTheLinkIsHealthy) {
    RecMsg_29({QStringLiteral("0")});
    EXPECT_EQ(ShellMain().RoomLink.time, 0u);  // in no room
    EnterDirectly(1);
    RecMsg_29({QStringLiteral("0")});
    clock_.Advance(100000);
    RecMsg_29({QStringLiteral("0")});
    EXPECT_EQ(ShellMain().RoomLink.time, clock_.TickMs());
    ShellMain().RoomLink.state = 2;
    clock_.Advance(1);
    RecMsg_29({QStringLiteral("0")});
    EXPECT_EQ(ShellMain().RoomLink.time, clock_.TickMs() - 1);
}

TEST_F(KeepAliveTest, SelfDisablingTimersAreOnAfterTheirTickAndTheTeamBoxCountsRound) {
    Tick(1000);
    EXPECT_TRUE(timers_.IsOn(MainTimer::TimerKeepAlive));
    teamBox_ = {true, QStringLiteral("1"), QString(), 0};
    clock_.Advance(1000);
    work_.TimerEnterRoom_Timer();
    EXPECT_TRUE(timers_.IsOn(MainTimer::TimerEnterRoom));
    EXPECT_EQ(teamBox_.counter, QStringLiteral("0"));
    clock_.Advance(999);
    work_.TimerEnterRoom_Timer();
    EXPECT_EQ(teamBox_.counter, QStringLiteral("0"));
    clock_.Advance(1);
    work_.TimerEnterRoom_Timer();
    EXPECT_EQ(teamBox_.counter, QStringLiteral("60"));
    EXPECT_EQ(timers_.Timer(MainTimer::TimerEnterRoom).interval(), 200);
    EXPECT_EQ(timers_.Timer(MainTimer::TimerKeepAlive).interval(), 1000);
}

TEST_F(KeepAliveTest, TheHostTeamCountdownStepsEverySecondOnceTheWindowIsLoaded) {
    Tick(1000);
    // Not loaded yet: the keep-alive does not make it.
    EXPECT_FALSE(ProgramWindows().FormOpen.value(QStringLiteral("frmhostteam")));
    HostTeam().countdownVisible = true;
    HostTeam().seconds = QStringLiteral("10");
    for (int i = 0; i < 3; ++i) Tick(1000);
    EXPECT_EQ(HostTeam().seconds, QStringLiteral("7"));
    EXPECT_TRUE(timers_.IsOn(MainTimer::TimerKeepAlive));
}

}  // namespace
}  // namespace korvath::test

