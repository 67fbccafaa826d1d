#include "TestApp.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/pingapi/PingService.h"
#include "client/shellmain/foregroundapi/ForegroundService.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowMessages.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/PingResultPort.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/TrayIcon.h"
#include "client/ui/widgets/UiKitCalls.h"
#include "client/ui/widgets/UiKitState.h"
#include "platform/clock/FakeClock.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace korvath {
namespace {

// The main window, an exit dialog and the shared chat window, loaded and
// known by their names, with a clock at 1000 ms, a recorder of what comes
// to the front and one of the tray messages answered.
class SubFormProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WindowTestApp();
        UiKit() = {};
        ProgramWindows() = {};
        Foreground() = {};
        Catalog() = {};
        Load(QStringLiteral("frmmain"), main);
        Load(QStringLiteral("frmexit"), exitDialog);
        Load(QStringLiteral("frmchat"), chat);
        Foreground().bringToFront = [this](QWidget* w) { fronted << w->objectName(); };
        UiKitCalls calls;
        calls.activated = [](QWidget* window) { SetForeGround(window); };
        calls.trayMouse = [this](QWidget* window, intptr_t mouseMessage) {
            trayMice << QStringLiteral("%1 %2").arg(window->objectName()).arg(mouseMessage, 0, 16);
        };
        calls.pingResult = UpdatePing;  // as the program installs it
        InstallUiKitCalls(std::move(calls));
        SetLogSink([this](const QString& line) { log << line; });
    }
    void TearDown() override {
        SetLogSink(nullptr);
        InstallUiKitCalls({});
        UiKit() = {};
    }
    void Load(const QString& name, QWidget& window) {
        window.setObjectName(name);
        ProgramWindows().FormOpen[name] = true;
        ProgramWindows().Forms[name] = &window;
    }
    void Activate(QWidget& window) {
        QEvent event(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window, &event);
    }

    platform::FakeClock clock{1000};
    QWidget main, exitDialog, chat, secondChat;
    QStringList fronted;
    QStringList trayMice;
    QStringList log;
};

TEST_F(SubFormProcTest, OnlyTheSharedInstanceOfATableWindowIsSubclassed) {
    SubFormClass(QStringLiteral("FrmExit"), &exitDialog);
    SubFormClass(QStringLiteral("frmChat"), &secondChat);  // a per-friend chat window
    SubFormClass(QStringLiteral("frmPlayerInfo"), &chat);  // not in the table
    EXPECT_TRUE(IsSubFormClassed(&exitDialog));
    EXPECT_FALSE(IsSubFormClassed(&secondChat));
    EXPECT_FALSE(IsSubFormClassed(&chat));
}

TEST_F(SubFormProcTest, ActivationBringsTheMainWindowForwardAtMostOncePerFiftyMs) {
    SubFormClass(QStringLiteral("frmmain"), &main);
    SubFormClass(QStringLiteral("FrmExit"), &exitDialog);
    Activate(exitDialog);
    clock.Advance(50);
    Activate(exitDialog);
    EXPECT_EQ(fronted, (QStringList{"frmmain", "frmexit"}));
    clock.Advance(1);
    Activate(exitDialog);
    EXPECT_EQ(fronted.size(), 4);

    // Deactivation and the main window's own activation are only passed on.
    clock.Advance(100);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&exitDialog, &deactivate);
    Activate(main);
    EXPECT_EQ(fronted.size(), 4);

    // Restored at log-out (main window) and at shutdown (every loaded table window).
    UnSubFormClass(&main);
    EXPECT_FALSE(IsSubFormClassed(&main));
    EXPECT_TRUE(IsSubFormClassed(&exitDialog));
    UnSubAllForms();
    EXPECT_FALSE(IsSubFormClassed(&exitDialog));
    clock.Advance(100);
    Activate(exitDialog);
    EXPECT_EQ(fronted.size(), 4);
}

// A table window inside the main window hears each of the main window's
// activations; bringing it forward then would lift it over the windows shown
// above it.
TEST_F(SubFormProcTest, ATableWindowInsideTheMainWindowIsNotBroughtForwardByTheMainWindowsActivation) {
    SubFormClass(QStringLiteral("frmmain"), &main);
    QWidget advertisement(&main);
    Load(QStringLiteral("frmweb"), advertisement);
    SubFormClass(QStringLiteral("frmweb"), &advertisement);
    Activate(advertisement);
    EXPECT_TRUE(fronted.isEmpty());
}

TEST_F(SubFormProcTest, TrayMessagesReachTheMainWindowsAnswerOnlyWhileItHasTheProcedure) {
    SubFormClass(QStringLiteral("frmmain"), &main);
    SubFormClass(QStringLiteral("FrmExit"), &exitDialog);
    SendWindowMessage(&main, WM_TRAYCALLBACK, 0, WM_LBUTTONDOWN);
    SendWindowMessage(&main, WM_TRAYCALLBACK, 0, WM_RBUTTONDOWN);
    SendWindowMessage(&exitDialog, WM_TRAYCALLBACK, 0, WM_LBUTTONDOWN);  // not the main window
    EXPECT_EQ(trayMice, (QStringList{"frmmain 201", "frmmain 204"}));
    UnSubFormClass(&main);
    SendWindowMessage(&main, WM_TRAYCALLBACK, 0, WM_RBUTTONDOWN);
    EXPECT_EQ(trayMice.size(), 2);
}

TEST_F(SubFormProcTest, PingResultsArriveOnTheWindowThreadInOrderWithNoReplyAs300) {
    SubFormClass(QStringLiteral("frmmain"), &main);
    GameInfo game;
    game.ipCount = 2;
    game.ipValue.append(0x0100007F);  // 127.0.0.1
    game.ipValue.append(0x0200007F);
    Catalog().GameList.append(game);
    int refreshes = 0;
    SetRoomInfoRefresh([&refreshes] { ++refreshes; });

    std::thread pingThread([] {
        PingResultPort::Callback(nullptr, 0x0100007F, -1);
        PingResultPort::Callback(nullptr, 0x0200007F, 42);
        PingResultPort::Callback(nullptr, 0x0200007F, 17);
    });
    pingThread.join();
    EXPECT_TRUE(log.isEmpty());  // nothing ran on the ping thread
    QCoreApplication::processEvents();

    const GameInfo& stored = *Catalog().GameList.at(1);
    EXPECT_EQ(stored.ping.value(1), 300);
    EXPECT_EQ(stored.ping.value(2), 17);
    EXPECT_EQ(refreshes, 3);
    // UpdatePing logs its own lines between them.
    EXPECT_EQ(log.filter(QStringLiteral("pingval come")), (QStringList{"pingval come ip = 16777343  val = 300", "pingval come ip = 33554559  val = 42",
                                "pingval come ip = 33554559  val = 17"}));
    SetRoomInfoRefresh(nullptr);
}

TEST_F(SubFormProcTest, AFailingHandlerIsLoggedAndGoesNoFurther) {
    SubFormClass(QStringLiteral("frmmain"), &main);
    UiKitCalls calls = UiKitWindows();
    calls.trayMouse = [](QWidget*, intptr_t) { throw std::runtime_error("menu broke"); };
    InstallUiKitCalls(std::move(calls));
    EXPECT_EQ(SendWindowMessage(&main, WM_TRAYCALLBACK, 0, WM_RBUTTONDOWN), 0);
    EXPECT_EQ(log, QStringList{"SubFormWndProc  Mod_Icon:  err0 = menu broke"});
}

// Without a notification area the icon is refused and the window gives the
// signs of a desktop without one. An area that appears later (a panel
// started after the client) gets the icon, with the picture and tip given
// to it meanwhile.
TEST_F(SubFormProcTest, AnIconRefusedForWantOfANotificationAreaShowsOnceOneAppears) {
    bool present = false;
    QList<QWidget*> alerted;
    SetTrayDesktop({[&] { return present; }, [&](QWidget* window) { alerted << window; }});
    const auto restore = qScopeGuard([] { SetTrayDesktop({}); });
    QPixmap picture(16, 16);
    picture.fill(Qt::cyan);
    main.setWindowTitle(QStringLiteral("Korvath对战平台"));
    EXPECT_EQ(Icon_Add(&main, main.windowTitle(), QIcon(), 0), 0);
    EXPECT_EQ(Icon_Modify(&main, QStringLiteral(" Korvath对战平台 "), QIcon(picture), 0), 0);
    EXPECT_FALSE(Icon_Shown(&main, 0));
    EXPECT_EQ(Icon_Alert(&main, 0), 1);
    EXPECT_EQ(alerted, QList<QWidget*>{&main});
    EXPECT_EQ(Icon_ShowWaiting(&main, 0, 2), 1);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("(2) Korvath对战平台"));
    Icon_FollowArea();
    EXPECT_TRUE(main.isHidden()) << "never hidden into an area, the window is not brought out";

    present = true;
    Icon_FollowArea();
    const QSystemTrayIcon* icon = UiKit().TrayIcons[{&main, 0}];
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->toolTip(), QStringLiteral(" Korvath对战平台 "));
    EXPECT_EQ(icon->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::cyan));
    EXPECT_TRUE(Icon_Shown(&main, 0));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Korvath对战平台"));
    EXPECT_EQ(Icon_Alert(&main, 0), 0) << "the icon blinks instead";
    EXPECT_EQ(Icon_Del(&main, 0), 1);

    // Removed while it waits, the icon leaves nothing behind to show.
    present = false;
    EXPECT_EQ(Icon_Add(&main, main.windowTitle(), QIcon(), 0), 0);
    EXPECT_EQ(Icon_Del(&main, 0), 0);
    EXPECT_TRUE(UiKit().TrayIcons.empty());
    EXPECT_TRUE(main.findChildren<QSystemTrayIcon*>().isEmpty());
}

// Where no tray icon blinks for waiting chats, the window flashes and its
// title counts them; where one does, neither happens.
TEST_F(SubFormProcTest, WithoutATrayIconTheTitleCountsWaitingChats) {
    main.setWindowTitle(QStringLiteral("Korvath对战平台"));
    EXPECT_EQ(Icon_Alert(&main, 0), 1);
    for (const auto& [waiting, title] : {std::pair{2, "(2) Korvath对战平台"}, std::pair{13, "(13) Korvath对战平台"},
                                         std::pair{0, "Korvath对战平台"}}) {
        EXPECT_EQ(Icon_ShowWaiting(&main, 0, waiting), 1);
        EXPECT_EQ(main.windowTitle(), QString::fromUtf8(title)) << waiting;
    }

    UiKit().TrayIcons[{&main, 0}] = new QSystemTrayIcon(&main);
    EXPECT_EQ(Icon_Alert(&main, 0), 0);
    EXPECT_EQ(Icon_ShowWaiting(&main, 0, 4), 0);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Korvath对战平台"));
}

}  // namespace
}  // namespace korvath
