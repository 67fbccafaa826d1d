#include "client/ui/widgets/ucAniGIFWidget.h"

#include <QColor>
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
    if (!paint || paint->sourceWidth <= 0 || paint->sourceHeight <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, paint->stretch);
    // Each piece at its place in the view: pieces of one colour filled, the
    // others drawn from their pixels.
    const double scaleX = static_cast<double>(paint->width) / paint->sourceWidth;
    const double scaleY = static_cast<double>(paint->height) / paint->sourceHeight;
    for (const GifPiece& piece : paint->pieces) {
        const QRectF place(paint->x + piece.left * scaleX, paint->y + piece.top * scaleY, piece.width * scaleX,
                           piece.height * scaleY);
        if (piece.pixels.empty()) {
            if (qAlpha(piece.colour) != 0) painter.fillRect(place, QColor::fromRgba(piece.colour));
            continue;
        }
        const QImage image(reinterpret_cast<const uchar*>(piece.pixels.data()), piece.width, piece.height,
                           piece.width * 4, QImage::Format_ARGB32);
        painter.drawImage(place, image);
    }
}

void ucAniGIFWidget::showEvent(QShowEvent*) { view_.Shown(); }
void ucAniGIFWidget::hideEvent(QHideEvent*) { view_.Hidden(); }
void ucAniGIFWidget::resizeEvent(QResizeEvent*) { view_.Resized(); }

void ucAniGIFWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) emit Click();
}

}  // namespace korvath
