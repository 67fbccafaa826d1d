#include "client/ui/widgets/ucAniWidget.h"

#include "client/ui/widgets/Colours.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

namespace korvath {

ucAniWidget::ucAniWidget(QWidget* parent) : QWidget(parent) {
    ani_.Show = [this](const Picture& frame) { ShowFrame(frame); };
    connect(&timer_, &QTimer::timeout, this, [this] {
        ani_.TimerTick();
        FollowTimer();
    });
}

void ucAniWidget::SetPlay(bool play) {
    ani_.SetPlay(play);
    FollowTimer();
}

void ucAniWidget::SetInterval(int16_t ms) {
    ani_.SetInterval(ms);
    FollowTimer();
}

void ucAniWidget::FollowTimer() {
    if (!ani_.TimerActive()) {
        timer_.stop();
        return;
    }
    timer_.setInterval(ani_.Interval());
    if (!timer_.isActive()) timer_.start();
}

void ucAniWidget::ShowFrame(const Picture& frame) {
    shown_ = frame;
    resize(frame->size());
    const QImage rgb = frame->convertToFormat(QImage::Format_RGB32);
    setMask(QBitmap::fromImage(rgb.createMaskFromColor(FromColorRef(ani_.MaskColor()).rgb(), Qt::MaskInColor)));
    update();
}

void ucAniWidget::paintEvent(QPaintEvent*) {
    if (shown_) QPainter(this).drawImage(rect(), *shown_);
}

}  // namespace korvath
