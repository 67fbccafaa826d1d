#include "Screenshot.h"
#include "TestApp.h"
#include "client/ui/widgets/ucAniGIFWidget.h"

#include <QImage>
#include <gtest/gtest.h>

namespace korvath {
namespace {

// The default skin's animated GIF, as the build staged it, played in a view
// on a window.
TEST(GifViewWidgetTest, TheSkinsAnimationPlaysInAViewOnItsWindow) {
    test::WindowTestApp();
    QWidget window;
    window.resize(80, 60);
    window.setStyleSheet(QStringLiteral("background: #fff"));
    auto* view = new ucAniGIFWidget(&window);
    view->setGeometry(8, 8, 64, 64);
    view->View().SetDelayAnimation(0);
    ASSERT_TRUE(view->View().LoadAnimatedGIF_File(qEnvironmentVariable("KORVATH_PROGRAM_DIR") +
                                                  QStringLiteral("/skin/ani/loading.gif")));
    EXPECT_EQ(view->View().FrameCount(), 8);
    EXPECT_EQ(view->View().Loops(), 0);
    // Fit into 64 x 64 keeps the square.
    EXPECT_EQ(view->size(), QSize(64, 64));
    window.show();
    EXPECT_EQ(view->View().Action(), 1);

    const QImage first = view->grab().toImage();
    view->View().FrameTimerTick();
    const QImage second = view->grab().toImage();
    EXPECT_EQ(view->View().CurrentFrame(), 2);
    EXPECT_NE(first, second);
    EXPECT_FALSE(test::SaveScreenshot(window, QStringLiteral("gif_view")).isEmpty());

    window.hide();
    EXPECT_EQ(view->View().Action(), 2);
}

}  // namespace
}  // namespace korvath
