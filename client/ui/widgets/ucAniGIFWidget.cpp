#include "client/ui/widgets/ucAniGIFWidget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace korvath {

ucAniGIFWidget::ucAniGIFWidget(QWidget* parent) : QWidget(parent), view_(*this) {
    frameTimer_.setSingleShot(true);
    decodeTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { view_.FrameTimerTick(); });
    connect(&decodeTimer_, &QTimer::timeout, this, [this] { view_.DeferredDecodeTick(); });
    view_.LoopsEnded = [this] { emit LoopsEnded(); };
    view_.reportOver = [this](int32_t frame) { emit reportOver(frame); };
}

bool ucAniGIFWidget::StartFrameTimer(int32_t ms) {
    frameTimer_.start(ms);
    return true;
}

void ucAniGIFWidget::paintEvent(QPaintEvent*) {
    const std::optional<GifPaint> paint = view_.Paint();
    if (!paint || paint->pixels.empty()) return;
    const QImage image(reinterpret_cast<const uchar*>(paint->pixels.data()), paint->sourceWidth, paint->sourceHeight,
                       paint->sourceWidth * 4, QImage::Format_ARGB32);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, paint->stretch);
    painter.drawImage(QRect(paint->x, paint->y, paint->width, paint->height), image);
}

void ucAniGIFWidget::showEvent(QShowEvent*) { view_.Shown(); }
void ucAniGIFWidget::hideEvent(QHideEvent*) { view_.Hidden(); }
void ucAniGIFWidget::resizeEvent(QResizeEvent*) { view_.Resized(); }

void ucAniGIFWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) emit Click();
}

}  // namespace korvath
