// The tray menu: its place, its hold on the mouse, its looks and its items.
#include "ShellFixture.h"
#include "WhiteCorners.h"
#include "client/app/ShellTrayInstalls.h"
#include "client/shell/TrayIconMouse.h"
#include "client/shell/TrayCalls.h"
#include "client/shell/TrayMenuItems.h"
#include "client/shell/frmIconChoose.h"
#include "client/shell/traymenuapi/TrayMenuService.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/ui/WindowMessages.h"
#include "client/ui/WindowRegistry.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace korvath::test {
namespace {

using shell::frmIconChoose;

class TrayMenu : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        shell::InstallTrayMenu(QStringLiteral("127.0.0.1:8080"));
        InstallShellTrayCalls();
    }
    void TearDown() override {
        InstallTrayCalls({});
        delete Menu();
        ::korvath::frmIconChoose::SetDisplay(nullptr);
        ShellFixture::TearDown();
    }
    static frmIconChoose* Menu() {
        return qobject_cast<frmIconChoose*>(
            ProgramWindows().Forms.value(QLatin1String(frmIconChoose::kFormName)).data());
    }
    // The menu opened at the cursor (500, 400), as a right click on a tray
    // icon whose place the desktop does not tell does.
    frmIconChoose& Open() {
        ::korvath::frmIconChoose::Display(QRect(QPoint(500, 400), QSize(0, 0)));
        return *Menu();
    }
    void PressAt(frmIconChoose& menu, QPoint global) {
        Mouse(menu, QEvent::MouseButtonPress, menu.mapFromGlobal(QPointF(global)), QPointF(global));
    }
    void MoveTo(QWidget& widget, QPoint global) {
        Mouse(widget, QEvent::MouseMove, widget.mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton,
              Qt::NoButton);
    }
    QString Looks(frmIconChoose& menu) {
        QString looks;
        for (int i = 0; i < traymenu::kItems; ++i) looks += menu.Item(i)->property("Tag").toString();
        return looks;
    }
};

TEST_F(TrayMenu, OpensAtTheCursorOnTopHoldingTheMouse) {
    frmIconChoose& menu = Open();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.geometry(), QRect(388, 215, 112, 185));
    EXPECT_TRUE(menu.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(menu.parentWidget(), nullptr);
    EXPECT_TRUE(menu.HoldsCapture());
    for (int i = 0; i < traymenu::kItems; ++i) EXPECT_EQ(menu.Item(i)->pos(), traymenu::ItemPlace(i)) << i;
    EXPECT_EQ(menu.Item(6)->pos(), QPoint(64, 158));
}

// The menu is 112 x 185; the screen's free area is 1920 x 1050 at (0, 30),
// as with a 30-pixel notification area across the top.
TEST(TrayMenuPlace, StaysOnTheScreenBesideTheIconOrTheCursorAtEveryEdge) {
    const QRect screen(0, 30, 1920, 1050);
    const auto at = [](int x, int y) { return QRect(QPoint(x, y), QSize(0, 0)); };
    const struct {
        const char* where;
        QRect beside;
        QPoint place;
    } cases[] = {
        {"mid screen: corner at the cursor", at(900, 500), {788, 315}},
        {"bottom edge: corner at the cursor", at(1500, 1079), {1388, 894}},
        {"right edge: corner at the cursor", at(1919, 600), {1807, 415}},
        {"top edge: opens below", at(1500, 40), {1388, 40}},
        {"left edge: opens to the right", at(20, 600), {20, 415}},
        {"top left corner: below and to the right", at(5, 35), {5, 35}},
        {"on the top panel: just below it", at(1880, 12), {1768, 30}},
        {"on a right panel: just left of it", at(1930, 12), {1808, 30}},
        {"icon on a bottom panel: above it, right edges lined up", QRect(1800, 1056, 24, 24), {1712, 871}},
        {"icon at the top of the free area: below it", QRect(1800, 30, 24, 24), {1712, 54}},
        {"icon on a left panel: above it, left edges lined up", QRect(0, 600, 24, 24), {0, 415}},
    };
    for (const auto& c : cases) EXPECT_EQ(traymenu::MenuPlace(c.beside, screen), c.place) << c.where;
    // A tray at the top of a screen whose free area leaves it in: below the
    // icon, not over it.
    EXPECT_EQ(traymenu::MenuPlace(QRect(1256, 0, 24, 24), QRect(0, 0, 1280, 800)), QPoint(1168, 24));
    EXPECT_EQ(traymenu::MenuPlace(at(50, 60), QRect(0, 0, 100, 100)), QPoint(0, 0)) << "a screen smaller than the menu";
    EXPECT_EQ(traymenu::MenuPlace(at(50, 60), QRect()), QPoint(-62, -125)) << "no screen known";
}

TEST_F(TrayMenu, OpensBelowACursorAtTheTopOfTheScreen) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    ::korvath::frmIconChoose::Display(QRect(QPoint(free.right() - 10, free.top() + 5), QSize(0, 0)));
    EXPECT_EQ(Menu()->geometry(), QRect(free.right() - 122, free.top() + 5, 112, 185));
    EXPECT_TRUE(free.contains(Menu()->geometry()));
}

TEST_F(TrayMenu, APressOutsideClosesItMovingOutDoesNot) {
    frmIconChoose& menu = Open();
    MoveTo(menu, QPoint(420, 230));  // inside, off the items
    EXPECT_FALSE(menu.HoldsCapture()) << "inside, the items get their own events";
    PressAt(menu, QPoint(390, 217));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(menu.HoldsCapture());
    MoveTo(menu, QPoint(420, 230));
    MoveTo(menu, QPoint(700, 300));  // out
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(menu.HoldsCapture());
    menu.releaseMouse();
    menu.Tick(QPoint(700, 300));
    EXPECT_TRUE(menu.HoldsCapture()) << "the tick takes the capture back outside";
    menu.Tick(QPoint(500, 400));  // the corner itself counts as inside
    EXPECT_TRUE(menu.HoldsCapture());
    PressAt(menu, QPoint(501, 400));
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(menu.HoldsCapture());
    EXPECT_TRUE(opened.isEmpty() && boxes.isEmpty()) << "a press outside does nothing else";
}

TEST_F(TrayMenu, EscapeClosesItOtherKeysDoNot) {
    frmIconChoose& menu = Open();
    EXPECT_EQ(QWidget::keyboardGrabber(), &menu) << "the open menu takes the keys";
    for (const int key : {Qt::Key_Return, Qt::Key_A, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&menu, &press);
        EXPECT_EQ(menu.isVisible(), key != Qt::Key_Escape) << key;
    }
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_FALSE(menu.HoldsCapture());
    EXPECT_TRUE(opened.isEmpty() && boxes.isEmpty()) << "Escape does nothing else";
}

TEST_F(TrayMenu, OneItemAtMostShowsItsHoverLook) {
    frmIconChoose& menu = Open();
    MoveTo(menu, QPoint(420, 230));
    MoveTo(*menu.Item(1), menu.Item(1)->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(Looks(menu), QStringLiteral("1211111"));
    MoveTo(*menu.Item(5), menu.Item(5)->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(Looks(menu), QStringLiteral("1111121"));
    MoveTo(menu, QPoint(390, 217));
    EXPECT_EQ(Looks(menu), QStringLiteral("1111111")) << "the background shows none";
    MoveTo(*menu.Item(5), menu.Item(5)->mapToGlobal(QPoint(5, 5)));
    // Neither the menu nor its rounded items show white outside their outlines.
    QList<QWidget*> shapes{&menu};
    for (int i = 0; i < traymenu::kItems; ++i) {
        menu.Item(i)->setObjectName(QStringLiteral("item %1").arg(i));
        shapes << menu.Item(i);
    }
    const QStringList white = WhiteCorners(menu, shapes);
    EXPECT_TRUE(white.isEmpty()) << white.join(QLatin1Char('\n')).toStdString();
    Save(menu, "tray_menu_item5_hovered");
}

TEST_F(TrayMenu, ItemsDoTheirActionsAndCloseTheMenu) {
    main->hide();
    frmIconChoose& menu = Open();
    Click(*menu.Item(0));
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://127.0.0.1:8080/battle")});
    EXPECT_FALSE(main->isVisible()) << "the home page leaves the main window alone";
    EXPECT_FALSE(menu.isVisible());

    for (int quiet : {1, 2, 4}) {
        Open();
        Click(*menu.Item(quiet));
        EXPECT_FALSE(menu.isVisible()) << quiet;
    }
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(main->isVisible());

    QWidget roomPage;
    roomPage.setObjectName(QStringLiteral("frmcommon"));
    ShellMain().CurPage = &roomPage;
    Open();
    Click(*menu.Item(5));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(boxes, QStringList{QStringLiteral("您确定要切换用户吗？|101|2|changeuser|frmcommon")});
    EXPECT_FALSE(menu.isVisible());
    ShellMain().CurPage = nullptr;

    main->showMinimized();
    Open();
    Click(*menu.Item(6));
    EXPECT_FALSE(main->windowState().testFlag(Qt::WindowMinimized));
    EXPECT_EQ(log.filter(QStringLiteral("frmexit")).size(), 1) << "the exit dialog is asked for by name";
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(TrayMenu, TheSettingsItemOpensTheGamePathTabOrShutsAShownDialog) {
    bool shown = false;
    QStringList settings;
    TrayCalls calls = TrayLinks();
    calls.settingsVisible = [&shown] { return shown; };
    calls.shutSettings = [&settings] { settings << QStringLiteral("shut"); };
    calls.showSettings = [&settings](int32_t x, int32_t y) { settings << QStringLiteral("show %1,%2").arg(x).arg(y); };
    InstallTrayCalls(std::move(calls));
    main->hide();
    frmIconChoose& menu = Open();
    Click(*menu.Item(3));
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(menu.isVisible());
    shown = true;
    Open();
    Click(*menu.Item(3));
    EXPECT_EQ(settings, (QStringList{"show 999999,999999", "shut"})) << "the default place, then both tabs shut";
}

TEST_F(TrayMenu, ATrayLeftClickTogglesTheMainWindowOrShowsOneUnreadChatPerClick) {
    TalkQueue() = {};
    main->show();
    ::korvath::TrayIconMouse(main.get(), WM_LBUTTONDOWN);
    EXPECT_FALSE(main->isVisible());
    ::korvath::TrayIconMouse(main.get(), 0x202);  // a release does nothing
    EXPECT_FALSE(main->isVisible());
    ::korvath::TrayIconMouse(main.get(), WM_LBUTTONDOWN);
    EXPECT_TRUE(main->isVisible());

    main->hide();
    QList<int32_t> shownChats;
    TalkQueue().showChatWindow = [&shownChats](int32_t index) { shownChats << index; };
    TalkQueue().TalkList = {TalkQueueState::kFreeSlot, 4, 2};
    TalkQueue().TalkWaitCount = 2;
    ::korvath::TrayIconMouse(main.get(), WM_LBUTTONDOWN);
    ::korvath::TrayIconMouse(main.get(), WM_LBUTTONDOWN);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(shownChats, (QList<int32_t>{4, 2}));
    EXPECT_EQ(TalkQueue().TalkWaitCount, 0);
    TalkQueue() = {};
}

TEST_F(TrayMenu, ATrayRightClickOpensTheTrayMenuAtTheCursor) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint cursor = free.center() + QPoint(37, 21);
    QCursor::setPos(cursor);
    ASSERT_EQ(QCursor::pos(), cursor);
    ::korvath::TrayIconMouse(main.get(), WM_RBUTTONDOWN);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_TRUE(Menu()->isVisible());
    // At the cursor: the menu holds it or meets it with an edge or a corner,
    // and stays on the screen.
    const QRect menu = Menu()->geometry();
    EXPECT_TRUE(menu.adjusted(-1, -1, 1, 1).contains(cursor) && free.contains(menu))
        << "menu at (" << menu.x() << "," << menu.y() << ") " << menu.width() << "x" << menu.height() << ", cursor at ("
        << cursor.x() << "," << cursor.y() << ")";
}

}  // namespace
}  // namespace korvath::test
