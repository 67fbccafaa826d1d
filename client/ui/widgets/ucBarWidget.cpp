/*
 * Turns mouse and timer events into calls on the bar's logic and asks for a repaint afterwards. A
 * press records in held_ which part it landed on, and the move and release that follow go by that
 * record, not by where the pointer is by then. The logic's own rectangles serve both the painting
 * and the hit tests.
 */
#include "client/ui/widgets/ucBarWidget.h"

#include "client/ui/widgets/Colours.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace korvath {

ucBarWidget::ucBarWidget(QWidget* parent) : QWidget(parent) {
    repeat_.setInterval(ucBar::kRepeatMs);
    connect(&repeat_, &QTimer::timeout, this, [this] {
        bar_.TimerTick();
        update();
    });
    bar_.Changed = [this] { emit Changed(); };
}

void ucBarWidget::Init(const Picture& groundPic, const Picture& btnPic, const Picture& upPic, const Picture& downPic,
                       float gWidth, float gHeight, float bWidth, float bHeight, float uWidth, float uHeight,
                       float dWidth, float dHeight) {
    bar_.Init(groundPic, btnPic, upPic, downPic, gWidth, gHeight, bWidth, bHeight, uWidth, uHeight, dWidth, dHeight);
    // The logic settles the size, so it is laid out first; fractions are rounded, 15.5 to 16.
    resize(qRound(bar_.Width()), qRound(bar_.Height()));
    update();
}

void ucBarWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FromColorRef(bar_.BColor()));
    // The arrows lie over the track's ends and the thumb over the track.
    for (const ucBar::Image* image : {&bar_.imgGround, &bar_.ImgBar, &bar_.imgUp, &bar_.imgDown}) {
        if (image->picture) painter.drawImage(image->rect, *image->picture);
    }
}

void ucBarWidget::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Arrows first, then the thumb, then the track, so a point on an arrow that overlaps the track
    // counts for the arrow.
    if (bar_.imgUp.rect.contains(at)) {
        held_ = Held::Up;
        bar_.PressUp();
        repeat_.start();
    } else if (bar_.imgDown.rect.contains(at)) {
        held_ = Held::Down;
        bar_.PressDown();
        repeat_.start();
    } else if (bar_.ImgBar.rect.contains(at)) {
        held_ = Held::Bar;
        bar_.PressBar();
    } else if (bar_.imgGround.rect.contains(at)) {
        // held_ stays None, so a press on the track starts neither a drag nor a repeat. With the
        // track's top at 20, a press at 65 passes 45.
        bar_.PressGround(static_cast<float>(at.y() - bar_.imgGround.rect.top()));
    }
    update();
}

void ucBarWidget::mouseMoveEvent(QMouseEvent* event) {
    if (held_ != Held::Bar) return;
    bar_.MoveBar(static_cast<float>(event->position().y() - bar_.ImgBar.rect.top()));
    update();
}

void ucBarWidget::mouseReleaseEvent(QMouseEvent*) {
    switch (held_) {
        case Held::Up: bar_.ReleaseUp(); break;
        case Held::Down: bar_.ReleaseDown(); break;
        case Held::Bar: bar_.ReleaseBar(); break;
        case Held::None: break;
    }
    repeat_.stop();
    held_ = Held::None;
    update();
}

}  // namespace korvath
