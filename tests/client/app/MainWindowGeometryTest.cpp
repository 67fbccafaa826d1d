/*
 * Checks where the main window and the windows around it stand: size and first position, dragging,
 * stacking over the page area and the fixed layout of the controls. Each test loads the window
 * through the fixture, drives it with direct calls or synthetic mouse events and reads the
 * geometry back. Positions are in pixels, while the main size kept in ProgramWindows is in twips,
 * 15 to a pixel, so 1024 pixels are 15360. In a drag only the global point changes; the local one
 * stays where the press was.
 */
#include "MainWindowFixture.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/social/widgets/frmFace.h"
#include "client/game/maps/MapDownWindow.h"
#include "client/settings/SetPathWindow.h"
#include "client/settings/War3KeyWindow.h"
#include "client/shell/WebPopup.h"
#include "client/shell/frmTips.h"
#include "client/shellmain/frmLogin.h"
#include "client/social/SearchWizard.h"
#include "client/social/widgets/frmSearch.h"

#include <QApplication>
#include <QLabel>
#include <memory>
#include <vector>

namespace korvath::test {
namespace {

using MainWindowGeometryTest = MainWindowFixture;

TEST_F(MainWindowGeometryTest, KeepsItsSizeAndCentresOnlyOnTheFirstSetUp) {
    LoadAndShow();
    EXPECT_EQ(frm->size(), QSize(1024, 724));
    EXPECT_EQ(ProgramWindows().MainWidth, 15360);
    EXPECT_EQ(ProgramWindows().MainHeight, 10860);
    // Across, (1920 - 1024) / 2 = 448. Down, (1080 - 724) / 2 = 178, and the window stands 20
    // pixels above that, at 158.
    EXPECT_EQ(frm->pos(), QPoint(448, 158));
    EXPECT_EQ(frm->windowTitle(), QStringLiteral(" Korvath对战平台 "));
    EXPECT_EQ(MsgBoxCount(), 4) << "the pool's four special boxes";
    EXPECT_TRUE(IsSubFormClassed(frm.get()));

    // Narrower and taller than the fixed size, so one call shows that neither direction gives way.
    frm->resize(800, 900);
    EXPECT_EQ(frm->size(), QSize(1024, 724));
    // Taken off the centre first; otherwise a second set-up that centred again would go unnoticed.
    frm->move(100, 60);
    frm->initFrame();
    EXPECT_EQ(frm->pos(), QPoint(100, 60)) << "a later set-up keeps the place";
    EXPECT_EQ(frm->size(), QSize(1024, 724));
}

TEST_F(MainWindowGeometryTest, ADragAboveTheScreenEndsAtTheTopOnly) {
    LoadAndShow();
    const QPointF local(10, 200);
    const QPointF start = frm->mapToGlobal(local);
    SendMouse(*frm, QEvent::MouseButtonPress, local, start, Qt::LeftButton, Qt::LeftButton);
    // From (448, 158) this leads to (-52, -40), past the left and the top edge at once, so the
    // release shows which of the two is corrected.
    const QPointF to = start + QPointF(-500, -198);
    SendMouse(*frm, QEvent::MouseMove, local, to, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(frm->pos(), QPoint(-52, -40)) << "the window follows the mouse";
    SendMouse(*frm, QEvent::MouseButtonRelease, local, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(frm->pos(), QPoint(-52, 1)) << "only the top is corrected, to 15 twips";
}

TEST_F(MainWindowGeometryTest, WindowsInsideComeAboveThePageInTheOrderTheyStood) {
    LoadAndShow();
    std::vector<std::unique_ptr<QWidget>> inside;
    for (int i = 0; i < 8; ++i) {
        // Parented to the main window but owned here: they are destroyed at the end of the test,
        // before the fixture deletes the window, and a destroyed child leaves its parent's list,
        // so nothing is deleted twice.
        inside.push_back(std::make_unique<QWidget>(frm.get()));
        ProgramWindows().Forms.insert(QStringLiteral("inside%1").arg(i), inside.back().get());
        inside.back()->show();
    }
    frm->SetPageAreaShown(true);
    // Qt keeps sibling widgets in children() from bottom to top, so a higher index means drawn
    // above.
    const QObjectList stacking = frm->children();
    for (size_t i = 0; i < inside.size(); ++i) {
        EXPECT_GT(stacking.indexOf(inside[i].get()), stacking.indexOf(frm->picbg)) << i;
        if (i > 0) {
            EXPECT_GT(stacking.indexOf(inside[i].get()), stacking.indexOf(inside[i - 1].get())) << i;
        }
    }
    // Done while the widgets still exist, so that no registry entry outlives its widget.
    for (int i = 0; i < 8; ++i) ProgramWindows().Forms.remove(QStringLiteral("inside%1").arg(i));
}

// Counts the left releases a control gets: its clicks.
class ReleaseCounter : public QObject {
public:
    int releases = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) ++releases;
        // False passes the event on to the control, so counting does not change what the click
        // does.
        return false;
    }
};

// Wherever the user presses, a window moves only while the left button is
// held after a press on its drag area, and a click on a control stays the
// control's: the page tab, the faces of the smiley picker, and the drag areas
// of every skinned window.
TEST_F(MainWindowGeometryTest, OnlyAHeldPressOnTheDragAreaMovesAWindow) {
    LoadAndShow();
    // The message box and the face frame are children of the main window on the stack; they go
    // when the test returns, before TearDown deletes their parent.
    frmMsgBox child(1, frm.get());  // a child window: the message box
    child.show();
    QWidget faceFrame(frm.get());
    int faces = 0;
    frmFace::SetReceiver(1, &faceFrame, [&](int16_t) { ++faces; });
    frmFace& picker = frmFace::Loaded();
    // The same number the receiver was registered under above.
    picker.FlgForm = 1;
    picker.Display(&faceFrame, 500, 300);

    frmLogin login;  // the one top-level window among them
    login.show();
    auto* search = new social::frmSearch(frm.get());
    search->Display(kWizardCardStep, false);
    auto* tips = new frmTips(frm.get());
    tips->Display(1, 7, QStringLiteral("恭喜您在本次比赛中获胜"));
    auto* popup = frm->findChild<WebPopup*>();
    ASSERT_NE(popup, nullptr);
    popup->ShowPage({1500, 1500, 400, 300, QStringLiteral("http://web.example/battle/a.php"), QStringLiteral("a"),
                     QStringLiteral("赛事")});
    SetPathWindow& setPath = SetPathWindow::Loaded();
    ASSERT_EQ(setPath.parentWidget(), frm.get()) << "the settings tabs live inside the main window";
    setPath.Display(100000, 100000);
    War3KeyWindow& war3Key = War3KeyWindow::Loaded();
    war3Key.Display(100000, 100000);
    MapDownWindow& mapDown = MapDownWindow::Loaded();
    mapDown.show();

    QWidget* const windows[] = {frm.get(), &child, &login, search, tips, popup, &setPath, &war3Key, &mapDown};
    // Home i belongs to window i, so both arrays must keep the same order. A child's position is
    // relative to its parent, so dragging the main window leaves the children's numbers unchanged.
    const QPoint homes[] = {{300, 100}, {200, 200}, {50, 60}, {120, 80}, {140, 90}, {160, 100}, {20, 30}, {40, 50}, {60, 70}};
    // Well past Qt's own drag threshold: with a threshold of 10 the mouse goes 40 pixels each way.
    const int far = QApplication::startDragDistance() + 30;
    const struct {
        const char* name;
        QWidget* pressed;  // where the press, the moves and the release go
        QPointF at;        // in that widget
        QWidget* moves;    // the window a drag moves, or none
        int faces;         // faces a click hands to the chat
    } rows[] = {
        {"main window background", frm.get(), {10, 200}, frm.get(), 0},
        {"page tab", frm->lblRoomTitle[0], {5, 5}, frm.get(), 0},
        {"child window", &child, {150, 10}, &child, 0},
        {"smiley picker", picker.imgs[3], {5, 5}, nullptr, 1},
        {"login background", &login, {30, 120}, &login, 0},
        {"search wizard's bottom strip", search->lblMove, {5, 3}, search, 0},
        {"match notice's text", tips->Note(), {5, 5}, tips, 0},
        {"web popup's title line", popup->Title(), {5, 5}, popup, 0},
        {"game path tab background", &setPath, {300, 360}, &setPath, 0},
        {"hotkey tab background", &war3Key, {300, 360}, &war3Key, 0},
        {"map download header", mapDown.Label1, {5, 5}, &mapDown, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (size_t i = 0; i < std::size(windows); ++i) windows[i]->move(homes[i]);
        // A null window matches none of them, so all must be at home. Otherwise just the one named
        // is displaced: with a distance of 40 the search wizard goes from (120, 80) to (160, 120).
        const auto expectPlaces = [&](QWidget* moved, QPoint by) {
            for (size_t i = 0; i < std::size(windows); ++i) {
                EXPECT_EQ(windows[i]->pos(), windows[i] == moved ? homes[i] + by : homes[i]) << windows[i]->objectName().toStdString();
            }
        };
        // Must come after the windows are sent home, because the global point depends on where
        // they stand now.
        const QPointF start = row.pressed->mapToGlobal(row.at);
        const QPointF there = start + QPointF(far, far);
        ReleaseCounter counter;
        row.pressed->installEventFilter(&counter);
        // The receiver's lambda counts into this same variable, so each row starts from zero.
        faces = 0;

        // Moves without a button, even after an earlier drag, move nothing.
        SendMouse(*row.pressed, QEvent::MouseMove, row.at, there, Qt::NoButton, Qt::NoButton);
        expectPlaces(nullptr, {});

        // A click: nothing moves, the control has it.
        SendMouse(*row.pressed, QEvent::MouseButtonPress, row.at, start, Qt::LeftButton, Qt::LeftButton);
        SendMouse(*row.pressed, QEvent::MouseButtonRelease, row.at, start, Qt::LeftButton, Qt::NoButton);
        SendMouse(*row.pressed, QEvent::MouseMove, row.at, there, Qt::NoButton, Qt::NoButton);
        expectPlaces(nullptr, {});
        // Checked before the drag below, whose own release would make it two.
        EXPECT_EQ(counter.releases, 1);
        EXPECT_EQ(faces, row.faces);

        // Press, move with the button held, release: the drag area's window
        // follows, and stops at the release.
        SendMouse(*row.pressed, QEvent::MouseButtonPress, row.at, start, Qt::LeftButton, Qt::LeftButton);
        SendMouse(*row.pressed, QEvent::MouseMove, row.at, there, Qt::NoButton, Qt::LeftButton);
        SendMouse(*row.pressed, QEvent::MouseButtonRelease, row.at, there, Qt::LeftButton, Qt::NoButton);
        // The event still claims a held left button, but the release has ended the drag. A window
        // that followed would stand another distance to the right and fail the next check.
        SendMouse(*row.pressed, QEvent::MouseMove, row.at, there + QPointF(far, 0), Qt::NoButton, Qt::LeftButton);
        expectPlaces(row.moves, {far, far});
        row.pressed->removeEventFilter(&counter);
    }
    // The loaded windows are deleted by hand here; the search wizard and the match notice are left
    // to their parent, the main window.
    delete &picker;
    delete &setPath;
    delete &war3Key;
    delete &mapDown;
}

TEST_F(MainWindowGeometryTest, ARightPressMovesNothingButHidesThePanelAndAppliesTheTopRule) {
    LoadAndShow();
    // Starts above the screen without a drag, so the correction to 1 can only come from the right
    // press.
    frm->move(300, -40);
    frm->picWarTeam->show();
    QWidget web;
    ProgramWindows().Forms.insert(QStringLiteral("frmweb"), &web);
    // The popup web window is entered both as a form and as open, since the registry keeps the two
    // apart.
    ProgramWindows().FormOpen.insert(QStringLiteral("frmweb"), true);
    web.show();
    const QPointF local(10, 200);
    SendMouse(*frm, QEvent::MouseButtonPress, local, frm->mapToGlobal(local), Qt::RightButton, Qt::RightButton);
    // Were the right button to drag, x would become 350; it has to stay 300.
    SendMouse(*frm, QEvent::MouseMove, local, frm->mapToGlobal(local) + QPointF(50, 50), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(frm->pos(), QPoint(300, 1));
    EXPECT_FALSE(frm->picWarTeam->isVisible());
    EXPECT_FALSE(web.isVisible()) << "the popup web window goes too";
}

TEST_F(MainWindowGeometryTest, PlacesTheControlsOfTheLayout) {
    LoadAndShow();
    EXPECT_EQ(frm->iButClose->pos(), QPoint(994, 0));
    EXPECT_EQ(frm->iButMin->pos(), QPoint(963, 0));
    EXPECT_EQ(frm->picbg->geometry(), QRect(28, 182, 969, 522));
    EXPECT_FALSE(frm->picbg->isVisible());
    for (int i = 0; i < 4; ++i) {
        // Rows 24 apart and 19 high: tops at 300, 324, 348 and 372, with 5 pixels between them.
        EXPECT_EQ(frm->lblCharInfo[i]->geometry(), QRect(180, 300 + 24 * i, 510, 19));
        EXPECT_FALSE(frm->lblCharInfo[i]->isVisible());
    }
    EXPECT_EQ(frm->lblplayerinfo[5]->pos(), QPoint(154, 88));
    EXPECT_EQ(frm->lblplayerinfo[12]->pos(), QPoint(164, 189));
    EXPECT_EQ(frm->iButWarTeam[2]->y(), 177);
    EXPECT_EQ(frm->iButWarTeam[3]->y(), 52);
    // Pixels by which each title button covers the end of the one before. If the first were 100
    // wide, the second would start at 11 + 100 - 7 = 104.
    const int overlap[4] = {7, 11, 8, 8};
    EXPECT_EQ(frm->iButTitle[0]->pos(), QPoint(11, 118));
    for (int i = 1; i < 5; ++i) {
        EXPECT_GT(frm->iButTitle[i - 1]->width(), overlap[i - 1]) << "title buttons have their pictures";
        EXPECT_EQ(frm->iButTitle[i]->pos(),
                  QPoint(frm->iButTitle[i - 1]->x() + frm->iButTitle[i - 1]->width() - overlap[i - 1], 118));
    }
    // Not in rising order: the label with index 3 stands below the one with index 4.
    const int userTops[5] = {32, 52, 72, 112, 92};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frm->lblUerInfo[i]->pos(), QPoint(810, userTops[i]));
    // Flush with the right edge of the 1024 wide window, so it starts at 783.
    EXPECT_EQ(frm->picTitle[1]->geometry(), QRect(1024 - 241, 157, 241, 24));
    EXPECT_EQ(frm->imgRoom[2]->pos(), QPoint(520, 530));
    EXPECT_EQ(frm->imgChooseRoomInfo->pos(), QPoint(738, 257));
    // A widget without a mask reports an empty region, so this fails if the outline was not
    // applied.
    EXPECT_FALSE(frm->mask().isEmpty()) << "cut to the outline of its skin picture";
    EXPECT_FALSE(frm->lblBack->isVisible());
}

}  // namespace
}  // namespace korvath::test
