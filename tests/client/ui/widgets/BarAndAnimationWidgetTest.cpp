#include "TestApp.h"
#include "client/ui/widgets/ucAniWidget.h"
#include "client/ui/widgets/ucBarWidget.h"

#include <QImage>
#include <gtest/gtest.h>

namespace korvath {
namespace {

using test::FilledPicture;
using test::SendMouse;

TEST(BarWidget, TakesTheSizeOfItsImagesAndStepsWhileAnArrowIsHeld) {
    ucBarWidget widget;
    const Picture arrow = FilledPicture({16, 16}, Qt::blue);
    widget.Init(FilledPicture({14, 114}, Qt::gray), FilledPicture({12, 10}, Qt::green), arrow, arrow, 14, 114, 12, 10, 16, 16, 16,
                16);
    EXPECT_EQ(widget.size(), QSize(16, 142));
    widget.Bar().SetMax(100);
    int changes = 0;
    QObject::connect(&widget, &ucBarWidget::Changed, [&changes] { ++changes; });
    SendMouse(widget, QEvent::MouseButtonPress, {8, 134}, Qt::LeftButton, Qt::LeftButton);  // the down arrow
    EXPECT_TRUE(widget.Bar().TimerRunning());
    SendMouse(widget, QEvent::MouseButtonRelease, {8, 134}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(widget.Bar().TimerRunning());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(widget.Bar().ValueInt(), 100);  // one step of 1000 is past a Max of 100
}

TEST(AnimationWidget, TakesTheShapeOfTheFrameItShows) {
    ucAniWidget widget;
    QImage frame(8, 4, QImage::Format_RGB32);
    frame.fill(Qt::red);
    frame.setPixelColor(0, 0, Qt::white);
    widget.Animation().SetMaskColor(0xFFFFFF);
    widget.Animation().SetCount(2);
    widget.Animation().SetPic(0, std::make_shared<const QImage>(frame));
    EXPECT_EQ(widget.size(), QSize(8, 4));
    EXPECT_FALSE(widget.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(widget.mask().contains(QPoint(3, 2)));
    widget.SetPlay(true);  // interval 0: no timer
    widget.SetInterval(40);
    widget.SetPlay(false);
    EXPECT_EQ(widget.Animation().CurrentFrame(), 0);
}

}  // namespace
}  // namespace korvath
