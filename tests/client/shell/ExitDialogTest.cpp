/*
 * Checks the exit dialog's three ways out: closing it, switching user and quitting. The dialog
 * works through a view of callbacks, and the log-out through a second set of calls; both write to
 * one ordered list, so the tests can compare whole sequences. Messages to the server are read from
 * the game socket instead. The room must be entered before a switch or quit, since leaving it is
 * the first step of both.
 */
#include "client/catalog/GameTable.h"
#include "client/shell/ExitDialog.h"
#include "client/shellmain/LogOut.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/WindowRegistry.h"
#include "tests/client/shellmain/RoomEntryFixture.h"

namespace korvath::test {
namespace {

// The dialog over a recording window, in room 1, logged in on both links;
// every call of the dialog, the log-out and the login window is recorded in
// order in calls_.
class ExitDialogTest : public RoomEntryFixture {
protected:
    void SetUp() override {
        RoomEntryFixture::SetUp();
        EnterDirectly(1);
        // 123456 is 0x1E240, which the quick exit test expects as the bytes 40 E2 01 00 at the
        // head of the leave message.
        ShellMain().MyInfo.userId = 123456;
        // In twips, so the window is 1000 by 666 pixels. For a dialog of 396 by 205 the centre
        // gives (1000 - 396) / 2 = 302 and (666 - 205) / 2 = 230.
        ProgramWindows().MainWidth = 15000;
        ProgramWindows().MainHeight = 10000;
        GameSocket().SetState(7);
        LogOutCalls calls;
        calls.unhookMainWindow = [] {};
        calls.removeTrayIcon = [] {};
        calls.shutVisibleBoxes = [] {};
        // Runs the rest at once instead of after a delay, so the whole log-out is recorded by the
        // time the click returns.
        calls.wait = [this](std::function<void()> rest) {
            calls_ << QStringLiteral("clean-up");
            rest();
        };
        calls.showMainPage = [this] { calls_ << QStringLiteral("main page"); };
        calls.hideMainWindow = [this] { calls_ << QStringLiteral("main hidden"); };
        calls.showLoginWindow = [this](bool empty) {
            calls_ << (empty ? QStringLiteral("login shown, password emptied") : QStringLiteral("login shown"));
        };
        // Read when the log-out asks, so a test may change saved_ after the calls are installed.
        calls.passwordSaved = [this] { return saved_; };
        calls.loginInitFrame = [this] { calls_ << QStringLiteral("login initFrame"); };
        calls.selectListServer = [this] { calls_ << QStringLiteral("SelectListServer"); };
        InstallLogOutCalls(std::move(calls));
    }
    void TearDown() override {
        // The installed calls point into this fixture and are removed before it is torn down.
        InstallLogOutCalls({});
        RoomEntryFixture::TearDown();
    }
    // shown_ plays the window's visible state: show and hide change it and visible reports it, so
    // the dialog sees the effect of its own calls.
    ExitDialogView View() {
        ExitDialogView view;
        view.visible = [this] { return shown_; };
        view.show = [this] {
            shown_ = true;
            calls_ << QStringLiteral("shown");
        };
        view.hide = [this] {
            shown_ = false;
            calls_ << QStringLiteral("hidden");
        };
        view.size = [] { return QSize(396, 205); };
        view.move = [this](const QPoint& at) { place_ = at; };
        view.focusMainWindow = [this] { calls_ << QStringLiteral("main focused"); };
        return view;
    }
    // The log-out's 4 and the room's 4 sent so far.
    qsizetype Leaves() { return SentBodies(GameSocket(), 4).size(); }

    MainTimers timers_;
    bool shown_ = false;
    bool saved_ = false;
    QPoint place_{-1, -1};
};

TEST_F(ExitDialogTest, CentredOnceThenShownWhereItWasLeft) {
    ExitDialog dialog(timers_, View());
    dialog.Display();
    EXPECT_EQ(place_, QPoint(302, 230));
    dialog.Display();
    EXPECT_EQ(calls_, QStringList{"shown"});  // shown already: nothing
    dialog.ShutDown();
    // Moves the dialog as a user would. The second opening must leave place_ alone, so centring
    // happens on the first Display only.
    place_ = QPoint(40, 50);  // dragged
    dialog.Display();
    EXPECT_EQ(place_, QPoint(40, 50));
    EXPECT_EQ(calls_, (QStringList{"shown", "main focused", "hidden", "shown"}));
}

TEST_F(ExitDialogTest, SwitchUserLogsOutAndReturnsToTheLoginWindow) {
    for (bool saved : {false, true}) {
        // The previous pass left the room, so each pass enters it again.
        EnterDirectly(1);
        saved_ = saved;
        calls_.clear();
        ExitDialog dialog(timers_, View());
        dialog.Display();
        dialog.btnChange_Click();
        // Hidden at once; the room left (its own calls) before the clean-up.
        ASSERT_GE(calls_.size(), 2);
        EXPECT_EQ(calls_.mid(0, 2), (QStringList{"shown", "hidden"}));
        const qsizetype cleanUp = calls_.indexOf(QStringLiteral("clean-up"));
        // A missing "clean-up" gives index -1 and stops the test here, before the index is used to
        // cut the list.
        ASSERT_GT(cleanUp, 1);
        EXPECT_TRUE(calls_.mid(2, cleanUp - 2).contains(QStringLiteral("tab 2 \"\""))) << "LeaveRoom first";
        EXPECT_EQ(calls_.mid(cleanUp), (QStringList{"clean-up", "tab 1 \"\"", "main hidden",
                                                    saved ? "login shown" : "login shown, password emptied",
                                                    "login initFrame", "SelectListServer"}))
            << "saved " << saved;
    }
    // Sent messages are not cleared between the passes, hence 2 passes of 2 messages each.
    EXPECT_EQ(Leaves(), 4);  // each switch: the room left, then the log-out
}

TEST_F(ExitDialogTest, ARefusedSwitchHidesTheDialogAndARefusedQuitKeepsIt) {
    Catalog().GameList.Write(1)->runState = 2;  // the War3 the client started runs
    ExitDialog dialog(timers_, View());
    dialog.Display();
    dialog.btnChange_Click();
    EXPECT_FALSE(shown_);
    dialog.Display();
    dialog.btnExit_Click();
    EXPECT_TRUE(shown_);
    EXPECT_EQ(Leaves(), 0);
    EXPECT_FALSE(calls_.contains(QStringLiteral("unload")));
    EXPECT_FALSE(calls_.contains(QStringLiteral("clean-up")));
    // One box for each refusal, the switch and the quit.
    ASSERT_EQ(boxes_.size(), 2);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("魔兽争霸启动中，不能离开房间！需要退出退出游戏才能离开房间！"));
}

TEST_F(ExitDialogTest, QuickExitLeavesTheRoomAndUnloadsTheMainWindowOnce) {
    ExitDialog dialog(timers_, View());
    dialog.Display();
    dialog.btnExit_Click();
    // The length is given because the bytes contain zeros, and a plain string constructor would
    // stop at the first. The list has one element, so a second leave message would fail the test.
    EXPECT_EQ(SentBodies(GameSocket(), 4), QList<QByteArray>{QByteArray("\x40\xE2\x01\x00\x01\x00\x01\x00", 8)});
    EXPECT_EQ(calls_.count(QStringLiteral("unload")), 1);
    EXPECT_TRUE(shown_);  // the program's end takes the dialog with it
}

}  // namespace
}  // namespace korvath::test
