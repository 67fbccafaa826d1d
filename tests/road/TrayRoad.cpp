// The main window's "_" button, the tray icon and the tray menu as a user
// meets them: the client program itself on an X screen of the test's own
// with a window manager, against the stand-in, driven through the screen's
// test input. With a notification area across the top edge of the screen,
// "_" hides the window to the tray, the tray icon brings it back and its
// menu opens beside it and closes as every desktop menu does; without one,
// "_" minimises the window.
#include "QuickStartScreen.h"
#include "RoadFixture.h"

#include "client/shell/TrayMenuItems.h"
#include "testkit/net/PlatformLinks.h"
#include "testkit/update/UpdateService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvath::road {
namespace {

// The screen of QuickStartScreen, and a notification area across the right
// end of its top edge.
constexpr QSize kScreen(1280, 800);
const QRect kTrayPlace(kScreen.width() - 96, 0, 96, 24);
// A place of the screen that no window covers: the desktop.
constexpr QPoint kDesktop(40, 600);

class TrayRoad : public RoadClientProgram {
protected:
    QImage Skin(const char* picture) const {
        return QImage(program_.filePath(QStringLiteral("skin/") + QLatin1String(picture)));
    }
    // The client program, from the test's program folder on the screen and
    // against the stand-in, logged in as the user types it at its login
    // window; answers whether its main window shows.
    ::testing::AssertionResult RunClientAndLogIn() {
        StartClient([this](QProcessEnvironment env) { return screen_.ProgramEnvironment(std::move(env)); });
        const QList<QPoint> login = screen_.WaitFor(Skin("login/login_0_1.gif"), bound_.RemainingMs());
        if (login.isEmpty()) return ::testing::AssertionFailure() << "the login window does not show";
        // The keys go to the window under the mouse.
        screen_.Move(login.first());
        screen_.Type(tester_.account);
        screen_.Tab();
        screen_.Type(tester_.password);
        screen_.Enter();
        if (screen_.WaitFor(Skin("btn/min1.gif"), bound_.RemainingMs()).isEmpty())
            return ::testing::AssertionFailure() << "the main window does not show";
        return ::testing::AssertionSuccess();
    }
    bool Shows(const QImage& picture) { return !QuickStartScreen::Find(screen_.Picture(), picture).isEmpty(); }
    ::testing::AssertionResult Goes(const QImage& picture) {
        return bound_.WaitUntil("the picture goes from the screen", [&] { return !Shows(picture); });
    }

    std::string ClientLog() const { return ProgramLog(QDir(program_.path())); }

    QuickStartScreen screen_;
};

TEST_F(TrayRoad, WithATrayTheMinimiseButtonHidesTheWindowAndTheTrayMenuClosesLikeAnyMenu) {
    ASSERT_TRUE(screen_.Start(bound_.RemainingMs())) << screen_.Log().toStdString();
    ASSERT_TRUE(screen_.StartWindowManager());
    ASSERT_TRUE(screen_.StartTray(kTrayPlace));
    ASSERT_TRUE(RunClientAndLogIn()) << ClientLog();
    QList<QRect> icons;
    ASSERT_TRUE(bound_.WaitUntil("the client docks its icon in the notification area", [&] {
        return (icons = screen_.TrayIcons()).size() == 1;
    })) << ClientLog();
    const QRect icon = icons.first();

    // A click in the middle of "_" hides the window; the tray icon's click
    // brings it back.
    const QImage minimise = Skin("btn/min1.gif");
    const QList<QPoint> button = QuickStartScreen::Find(screen_.Picture(), minimise);
    ASSERT_EQ(button.size(), 1);
    screen_.Click(button.first());
    ASSERT_TRUE(Goes(minimise)) << "the main window hides to the tray\n" << ClientLog();
    EXPECT_EQ(screen_.MinimiseRequests(), 0);
    screen_.Click(icon.center());
    ASSERT_FALSE(screen_.WaitFor(minimise, bound_.RemainingMs()).isEmpty()) << "the tray icon brings the window back\n"
                                                                            << ClientLog();

    // The right button opens the menu beside the icon, not over it; Escape
    // closes it, and so does a press on the desktop outside it.
    const QImage exitItem = Skin("exitmenu/exitmenu_7_1.gif");
    const QPoint exitItemCentre = traymenu::ItemPlace(6) + QPoint(exitItem.width() / 2, exitItem.height() / 2);
    for (const bool escape : {true, false}) {
        screen_.RightClick(icon.center());
        const QList<QPoint> item = screen_.WaitFor(exitItem, bound_.RemainingMs());
        ASSERT_EQ(item.size(), 1) << "the menu opens\n" << ClientLog();
        const QRect menu(item.first() - exitItemCentre, traymenu::kMenuSize);
        EXPECT_FALSE(menu.intersects(icon)) << "menu " << menu.x() << "," << menu.y() << " icon " << icon.x() << ","
                                            << icon.y();
        EXPECT_EQ(menu.top(), icon.bottom() + 1) << "right below the icon at the top edge";
        EXPECT_TRUE(QRect(QPoint(), kScreen).contains(menu));
        if (escape) screen_.Escape();
        else screen_.Click(kDesktop);
        EXPECT_TRUE(Goes(exitItem)) << (escape ? "Escape" : "a press on the desktop") << " closes the menu\n"
                                    << ClientLog();
    }
    EXPECT_TRUE(Shows(minimise)) << "closing the menu leaves the main window";
}

TEST_F(TrayRoad, WithoutATrayTheMinimiseButtonMinimisesTheWindow) {
    ASSERT_TRUE(screen_.Start(bound_.RemainingMs())) << screen_.Log().toStdString();
    ASSERT_TRUE(screen_.StartWindowManager());
    ASSERT_TRUE(RunClientAndLogIn()) << ClientLog();
    const QImage minimise = Skin("btn/min1.gif");
    const QList<QPoint> button = QuickStartScreen::Find(screen_.Picture(), minimise);
    ASSERT_EQ(button.size(), 1);
    screen_.Click(button.first());
    // Minimised by the window manager, not hidden: with no tray icon nothing
    // could bring a hidden window back.
    EXPECT_TRUE(Goes(minimise)) << ClientLog();
    EXPECT_EQ(screen_.MinimiseRequests(), 1) << "the client asks the desktop to minimise its window\n" << ClientLog();
}

}  // namespace
}  // namespace korvath::road
