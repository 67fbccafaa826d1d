/*
 * Checks how much of a TurningPicture is repainted when Show hands it another picture, and what is
 * seen while it is hidden or lies over its parent. Ring draws frames that differ only in where a
 * yellow mark sits, so the changed rectangle can be worked out by hand. The widget's own account,
 * LastChange, is held against the regions that PaintRecorder gathers from real paint events.
 */
#include "TestApp.h"
#include "client/ui/widgets/TurningPicture.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <gtest/gtest.h>

#include <utility>

namespace korvath {
namespace {

// The parts of a widget painted since the last look.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
    // Pending events run first so that repaints already asked for are counted. The region is
    // emptied on return, so two calls in a row do not report the same paint twice.
    QRegion Take() {
        QApplication::processEvents();
        return std::exchange(painted_, QRegion());
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted_ += static_cast<QPaintEvent*>(event)->region();
        // False lets the paint event go on to the widget; true would leave it undrawn.
        return false;
    }

private:
    QRegion painted_;
};

Picture Made(const QImage& image) { return std::make_shared<const QImage>(image); }

// The mark is 4 by 4 pixels with its left edge at 4 * lit: Ring(3) lights x 12 to 15, y 4 to 7.
QImage Ring(int lit) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor(20, 24, 40));
    for (int y = 4; y < 8; ++y)
        for (int x = 4 * lit; x < 4 * lit + 4; ++x) image.setPixelColor(x, y, Qt::yellow);
    return image;
}

TEST(TurningPicture, RepaintsOnlyWhereTheNextPictureDiffersFromTheShownOne) {
    QWidget parent;
    parent.resize(80, 80);
    TurningPicture picture(&parent);
    picture.move(10, 10);
    PaintRecorder paints(picture);
    parent.show();
    const Picture first = Made(Ring(1));
    picture.Show(first);
    EXPECT_EQ(picture.size(), QSize(40, 40));
    EXPECT_EQ(paints.Take(), QRegion(0, 0, 40, 40));

    QImage transparent(48, 40, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QImage wider(48, 40, QImage::Format_RGB32);
    wider.fill(Qt::black);
    // The order matters, as a step is compared with the one before it. From Ring(2) to Ring(4) the
    // mark leaves x 8 to 11 and lights x 16 to 19, so one rectangle from 8, 12 wide, covers both.
    // Showing nothing repaints the 48 by 40 area that the last picture held.
    const struct {
        const char* what;
        Picture next;
        QRect repainted;
    } steps[] = {
        {"the same picture", first, {}},
        {"a copy of it", Made(Ring(1)), {}},
        {"the lit mark one step on", Made(Ring(2)), {4, 4, 8, 4}},
        {"two steps on", Made(Ring(4)), {8, 4, 12, 4}},
        {"another size", Made(wider), {0, 0, 48, 40}},
        {"a picture with transparent pixels", Made(transparent), {0, 0, 48, 40}},
        {"nothing", nullptr, {0, 0, 48, 40}},
    };
    for (const auto& step : steps) {
        picture.Show(step.next);
        EXPECT_EQ(picture.LastChange(), step.repainted) << step.what;
        EXPECT_EQ(paints.Take(), QRegion(step.repainted)) << step.what;
        // This compares pointers, so the equal copy must replace the first picture even though
        // nothing is repainted for it.
        EXPECT_EQ(picture.Shown(), step.next) << step.what;
    }
}

// In the tray the main window's logo keeps turning out of sight: its
// picture changes, nothing is compared or painted, and the window shows the
// frame reached when it comes back.
TEST(TurningPicture, OutOfSightItsPictureChangesAndNothingIsPaintedUntilItIsSeenAgain) {
    QWidget parent;
    parent.resize(80, 80);
    TurningPicture picture(&parent);
    PaintRecorder paints(picture);
    parent.show();
    picture.Show(Made(Ring(1)));
    // Empties the recorder of the first paint, so that the later look covers only the time out of
    // sight.
    paints.Take();

    parent.hide();
    const Picture last = Made(Ring(3));
    for (const Picture& next : {Made(Ring(2)), last}) {
        picture.Show(next);
        EXPECT_EQ(picture.LastChange(), QRect());
        EXPECT_EQ(picture.Shown(), next);
    }
    EXPECT_EQ(paints.Take(), QRegion());

    parent.show();
    EXPECT_EQ(paints.Take(), QRegion(0, 0, 40, 40));
    EXPECT_EQ(picture.grab().toImage().convertToFormat(QImage::Format_RGB32), *last);
    picture.Show(Made(Ring(4)));
    EXPECT_EQ(picture.LastChange(), QRect(12, 4, 8, 4)) << "compared with the frame it shows";
}

TEST(TurningPicture, AnOpaquePictureCoversWhatLiesUnderItAndATransparentOneShowsIt) {
    QWidget parent;
    parent.resize(60, 60);
    parent.setAutoFillBackground(true);
    QPalette ground = parent.palette();
    ground.setColor(QPalette::Window, Qt::red);
    parent.setPalette(ground);
    TurningPicture picture(&parent);
    parent.show();

    const QImage opaque = Ring(3);
    picture.Show(Made(opaque));
    EXPECT_TRUE(picture.testAttribute(Qt::WA_OpaquePaintEvent));
    // Images of different formats never compare equal, hence the conversion before the comparison.
    EXPECT_EQ(picture.grab().toImage().convertToFormat(QImage::Format_RGB32), opaque);

    QImage holed = opaque.convertToFormat(QImage::Format_ARGB32);
    holed.setPixelColor(0, 0, Qt::transparent);
    picture.Show(Made(holed));
    EXPECT_FALSE(picture.testAttribute(Qt::WA_OpaquePaintEvent));
    // The parent is grabbed here because the red ground is its own; (13, 5) lies inside the mark
    // of Ring(3).
    const QImage seen = parent.grab(picture.geometry()).toImage();
    EXPECT_EQ(seen.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(seen.pixelColor(13, 5), QColor(Qt::yellow));
}

}  // namespace
}  // namespace korvath
