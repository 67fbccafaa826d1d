// Entering a room, keeping its link alive, leaving it.
#include "RoadFixture.h"

#include "client/catalog/GameTable.h"
#include "client/net/NetState.h"
#include "client/app/MainTimerWork.h"
#include "client/app/MainWindowLogic.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/RoomActions.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "platform/clock/FakeClock.h"

#include <QCoreApplication>
#include <QLabel>

namespace korvath::road {
namespace {

// The room: from the state a login leaves, room 1 "新手区" of War3 is chosen
// as the room list chooses it; the stand-in room server lets the user in and
// the back button's question leaves again.
TEST_F(Road, EnteringAndLeavingARoom) {
    frmMain& main = StartLoggedInWithRoomLine();
    UserInfo& me = ShellMain().MyInfo;
    ASSERT_EQ(Catalog().War3GameId, 1);

    StartRoomEntry(1, 1);
    ASSERT_TRUE(
        bound_.WaitUntil("the room server receives the entry", [&] { return links_->Room().Received().size() >= 1; }));
    EXPECT_EQ(links_->Room().Received().front().cmdType, 2);
    EXPECT_EQ(links_->Room().Received().front().fields,
              (QStringList{"tester_1", "1001", "1", "1", "0"}));
    ASSERT_TRUE(bound_.WaitUntil("the client enters room 1", [&] { return InRoom(); }));
    EXPECT_EQ(Catalog().CurRoom->roomName, QStringLiteral("新手区"));
    EXPECT_EQ(me.playerinfo.seat, 7);
    EXPECT_TRUE(main.lblRoomTitle[2]->isVisible());
    EXPECT_EQ(main.lblRoomTitle[2]->text(), QStringLiteral(" 新手区 "));

    // Five minutes on the fake clock: a keep-alive whenever the link idled
    // over 15 s, each answered, and no reconnect.
    platform::FakeClock clock(5000000);
    const auto keepAlives = [&] {
        int n = 0;
        for (const testkit::ServerMessage& m : links_->Room().Received()) n += m.cmdType == 29;
        return n;
    };
    int sent = 0;
    for (int second = 0; second < 300; ++second) {
        clock.Advance(1000);
        main.TimerWork().KeepAliveWork().TimerKeepAlive_Timer();
        if (Net().GameNet->GetLastSendTime() == clock.TickMs()) {
            ++sent;
            ASSERT_TRUE(bound_.WaitUntil("the room link's keep-alive is answered",
                                         [&] { return ShellMain().RoomLink.time == clock.TickMs(); }));
        }
    }
    EXPECT_GE(sent, 18);
    ASSERT_TRUE(bound_.WaitUntil("the room server receives every keep-alive", [&] { return keepAlives() == sent; }));
    EXPECT_EQ(links_->Room().Peers().size(), 1u);
    // The stand-in falls silent: the link is made again 120 s after the last answer.
    // The enter-room tick would rejoin the new link at once (state 2); the
    // stretch looks at the link as the keep-alive leaves it.
    main.Logic().Timers().SetOn(MainTimer::TimerEnterRoom, false);
    links_->Answers().roomKeepAlive = false;
    const uint32_t lastAnswer = ShellMain().RoomLink.time;
    while (links_->Room().Peers().size() == 1 && clock.TickMs() - lastAnswer < 200000) {
        clock.Advance(1000);
        main.TimerWork().KeepAliveWork().TimerKeepAlive_Timer();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(bound_.WaitUntil("the client links to the room server again",
                                 [&] { return links_->Room().Peers().size() == 2; }));
    EXPECT_EQ(clock.TickMs() - lastAnswer, 121000u);
    EXPECT_EQ(ShellMain().RoomLink.state, 1);

    // The back button asks; its OK leaves: type 4, the room list, tab 2 hidden.
    MsgBoxAnswer ok;
    ok.Tag = QStringLiteral("exitMatchRoom");
    RunMsgBoxAction(ok);
    ASSERT_TRUE(bound_.WaitUntil("the room server receives the leave (4)", [&] {
        return !links_->Room().Received().isEmpty() && links_->Room().Received().last().cmdType == 4;
    }));
    EXPECT_EQ(links_->Room().Received().last().fields, (QStringList{"1001", "1", "1"}));
    EXPECT_FALSE(InRoom());
    EXPECT_FALSE(main.lblRoomTitle[2]->isVisible());
    EXPECT_EQ(ShellMain().CurPage.data(), ProgramWindows().Forms.value(QStringLiteral("frmroomlist")).data());
}

}  // namespace
}  // namespace korvath::road
