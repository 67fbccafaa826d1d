// What the main window draws rests while it is not shown: its game-link
// tick (logo, system-message line, screen watch) wakes the client only for
// a game-link message, which the library's thread signals.
#include "MainWindowFixture.h"
#include "client/game/TessinMessages.h"
#include "client/game/TessinPump.h"
#include "client/shellmain/MainTimers.h"
#include "testkit/net/EventWait.h"

#include <thread>

namespace korvath::test {
namespace {

using MainWindowShownTest = MainWindowFixture;

TEST_F(MainWindowShownTest, TheGameLinkTickRestsInTheTrayAndWakesForAMessage) {
    int read = 0;
    SetTessinMessageReader([&read] { ++read; });
    TessinMsgCount() = 0;
    LoadAndShow();
    MainTimers& timers = frm->Logic().Timers();
    ASSERT_TRUE(frm->isVisible());
    EXPECT_TRUE(timers.IsTicking(MainTimer::TimerTessin));

    frm->hide();
    EXPECT_TRUE(timers.IsOn(MainTimer::TimerTessin));
    EXPECT_FALSE(timers.IsTicking(MainTimer::TimerTessin));
    // The message comes through the callback the window gave the library,
    // on the library's thread, and is read at a tick of its own.
    ASSERT_NE(fakes.gameLink.callback, nullptr);
    std::thread(fakes.gameLink.callback).join();
    EXPECT_TRUE(testkit::WaitUntil([&] { return read == 1; })) << "the waiting message was not read";
    EXPECT_TRUE(testkit::WaitUntil([&] { return !timers.IsTicking(MainTimer::TimerTessin); }))
        << "the tick did not rest again";

    frm->show();
    EXPECT_TRUE(timers.IsTicking(MainTimer::TimerTessin));
    SetTessinMessageReader(nullptr);
}

}  // namespace
}  // namespace korvath::test
