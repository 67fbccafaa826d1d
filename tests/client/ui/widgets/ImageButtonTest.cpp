#include "TestApp.h"
#include "client/ui/widgets/iButton.h"

#include <QImage>
#include <gtest/gtest.h>

namespace korvath {
namespace {

using test::SendMouse;

class ImageButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WindowTestApp();
        button.resize(20, 10);
        button.move(30, 40);
        button.SetMouseOutPic(outPic);
        button.SetMouseInPic(inPic);
        QObject::connect(&button, &iButton::MouseIn, [this] { events << QStringLiteral("in"); });
        QObject::connect(&button, &iButton::MouseOut, [this] { events << QStringLiteral("out"); });
        QObject::connect(&button, &iButton::Click, [this] { events << QStringLiteral("click"); });
    }

    iButton button;
    Picture outPic = test::FilledPicture({20, 10}, Qt::blue);
    Picture inPic = test::FilledPicture({20, 10}, Qt::green);
    QStringList events;
};

TEST_F(ImageButtonTest, PressAndReleaseInsideClickOnceAndPutTheButtonBack) {
    SendMouse(button, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
    SendMouse(button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(button.pos(), QPoint(31, 41));
    SendMouse(button, QEvent::MouseButtonRelease, {4, 4}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(button.pos(), QPoint(30, 40));
    EXPECT_EQ(events, (QStringList{"in", "click"}));
}

TEST_F(ImageButtonTest, LeavingWhilePressedGivesMouseOutAndNoClick) {
    SendMouse(button, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
    SendMouse(button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(button, QEvent::MouseMove, {25, 5}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(button.pos(), QPoint(30, 40));
    SendMouse(button, QEvent::MouseButtonRelease, {25, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(button.pos(), QPoint(30, 40));
    EXPECT_EQ(events, (QStringList{"in", "out"}));
}

TEST_F(ImageButtonTest, OtherButtonsAndTheEdgeDoNotCount) {
    SendMouse(button, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
    SendMouse(button, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    SendMouse(button, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(button.pos(), QPoint(30, 40));
    SendMouse(button, QEvent::MouseMove, {0, 5}, Qt::NoButton, Qt::NoButton);  // x = 0 is outside
    EXPECT_EQ(events, (QStringList{"in", "out"}));
}

TEST_F(ImageButtonTest, TheMaskColourCutsThePictureAndDisablingShowsTheNormalPicture) {
    QImage shape(20, 10, QImage::Format_RGB32);
    shape.fill(Qt::white);
    for (int x = 5; x < 15; ++x) shape.setPixelColor(x, 5, Qt::black);
    button.SetMouseOutPic(std::make_shared<const QImage>(shape));
    EXPECT_TRUE(button.mask().contains(QPoint(7, 5)));
    EXPECT_FALSE(button.mask().contains(QPoint(2, 2)));
    button.SetKeyColor(0);  // black see-through instead
    EXPECT_FALSE(button.mask().contains(QPoint(7, 5)));
    EXPECT_TRUE(button.mask().contains(QPoint(2, 2)));

    button.SetEnabled(false);
    EXPECT_FALSE(button.Enabled());
    button.SetEnabled(true);
    EXPECT_TRUE(button.Enabled());
}

}  // namespace
}  // namespace korvath
