/*
 * Runs the real frmEnterWar widget inside a Qt test application and checks which of its buttons
 * show, how Display and ShutDown treat the container, and that a button click ends in a sent
 * request. The window draws from the shared EnterWar() record, so the fixture resets that record
 * around each test. A layout reaches the screen in two steps: ApplyBarLayout writes it into the
 * view, then changed() makes the window take it over.
 */
#include "client/game/actionbar/frmEnterWar.h"

#include "../../lobby/LobbyFixture.h"
#include "Screenshot.h"
#include "WindowTestApp.h"
#include "client/game/actionbar/EnterWarBar.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace korvath {
namespace {

using B = BarButton;

class EnterWarWindowTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        test::WindowTestApp();
        LobbyTest::SetUp();
        SkinImageList().SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
        GameStart() = {};
        EnterWar() = {};
        // Built after the records are cleared, because the first test checks what construction
        // alone leaves behind.
        bar_ = std::make_unique<frmEnterWar>();
        container_.resize(226, 177);
    }
    void TearDown() override {
        bar_.reset();
        EnterWar() = {};
        GameStart() = {};
        LobbyTest::TearDown();
    }

    std::vector<QPoint> ShownPlaces() {
        std::vector<QPoint> places;
        for (QWidget* child : bar_->findChildren<iButton*>()) {
            // isVisibleTo asks whether the button would show if the window did, so this works
            // while the window itself is still hidden.
            if (child->isVisibleTo(bar_.get())) places.push_back(child->pos());
        }
        // Sorted by x, then y, so the result does not depend on the order in which findChildren
        // returns the buttons.
        std::sort(places.begin(), places.end(), [](QPoint a, QPoint b) { return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y()); });
        return places;
    }

    QWidget container_;
    std::unique_ptr<frmEnterWar> bar_;
};

TEST_F(EnterWarWindowTest, AfterTheLayoutOnlyEnterCreateAndTheSideButtonsShow) {
    EXPECT_EQ(ShownPlaces(), (std::vector<QPoint>{{6, 10}, {6, 48}, {6, 104}, {79, 10}, {148, 10}}));
    EXPECT_EQ(bar_->size(), QSize(226, 177));
    EXPECT_TRUE(ProgramWindows().FormOpen.value(QStringLiteral("frmenterwar")));
    EXPECT_TRUE(IsSubFormClassed(bar_.get()));
}

TEST_F(EnterWarWindowTest, DisplayReparentsOnlyIntoANewContainerAndShutDownKeepsIt) {
    container_.hide();
    bar_->Display(&container_, 515, 340);
    EXPECT_EQ(bar_->parentWidget(), &container_);
    EXPECT_EQ(container_.pos(), QPoint(515, 340));
    EXPECT_FALSE(container_.isHidden());
    bar_->ShutDown();
    EXPECT_TRUE(bar_->isHidden());
    EXPECT_EQ(bar_->Container(), &container_);
    bar_->Display(&container_, 515, 340);
    EXPECT_FALSE(bar_->isHidden());
    QWidget other;
    bar_->Display(&other, 1, 2);
    EXPECT_EQ(bar_->parentWidget(), &other);
    // A Qt parent deletes its children. The window has to leave the local widget before that goes
    // out of scope, or it would be deleted there and again by bar_.
    bar_->Display(&container_, 515, 340);
}

TEST_F(EnterWarWindowTest, ClicksReachTheBar) {
    room_->bAutoHost = 1;
    room_->mapid = QStringLiteral("1001");
    bar_->Button(B::Enter1).Click();
    ASSERT_EQ(Sent().size(), 1);
    EXPECT_EQ(Sent()[0].first, 65);
}

// Every layout, shown through the shared records, with its two buttons.
TEST_F(EnterWarWindowTest, ScreenshotsOfTheThirteenLayouts) {
    bar_->Display(&container_, 0, 0);
    for (int layout = 1; layout <= 13; ++layout) {
        ApplyBarLayout(EnterWar().view, layout);
        EnterWar().changed();
        EXPECT_EQ(ShownPlaces().size(), 5u) << layout;
        const QString file = test::SaveScreenshot(*bar_, QStringLiteral("enterwar_layout_%1").arg(layout, 2, 10, QLatin1Char('0')));
        EXPECT_TRUE(QFileInfo::exists(file)) << layout;
    }
    ApplyBarLayout(EnterWar().view, 10);
    EnterWar().changed();
    EXPECT_FALSE(bar_->Button(B::Team3).Enabled());
    test::SaveScreenshot(*bar_, QStringLiteral("enterwar_disabled_cancel_queue"));
}

}  // namespace
}  // namespace korvath
