#include "client/ui/widgets/TurningPicture.h"

#include <QPainter>
#include <QPaintEvent>

#include <cstring>

namespace korvath {
namespace {

bool Opaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) != 255) return false;
        }
    }
    return true;
}

// The smallest rectangle holding every pixel in which two pictures of the
// same size and 32-bit format differ.
QRect ChangedArea(const QImage& from, const QImage& to) {
    int left = to.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    const size_t rowBytes = static_cast<size_t>(to.width()) * sizeof(QRgb);
    for (int y = 0; y < to.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(from.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(to.constScanLine(y));
        if (std::memcmp(a, b, rowBytes) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int x = 0;
        while (a[x] == b[x]) ++x;
        left = std::min(left, x);
        x = to.width() - 1;
        while (a[x] == b[x]) --x;
        right = std::max(right, x);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

TurningPicture::TurningPicture(QWidget* parent) : QWidget(parent) {}

const QImage& TurningPicture::Prepare(const Picture& picture) {
    const auto found = prepared_.constFind(picture.get());
    if (found != prepared_.cend()) return found->image;
    if (prepared_.size() >= kMaxPrepared) prepared_.clear();
    const QImage::Format format = Opaque(*picture) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    return prepared_.insert(picture.get(), {picture, picture->convertToFormat(format)})->image;
}

void TurningPicture::Show(const Picture& picture) {
    lastChange_ = QRect();
    if (picture == shown_) return;
    shown_ = picture;
    if (isVisible()) Present(true);
}

void TurningPicture::Present(bool repaint) {
    const QImage before = image_;
    presented_ = shown_;
    image_ = shown_ ? Prepare(shown_) : QImage();
    const bool opaque = !image_.isNull() && image_.format() == QImage::Format_RGB32;
    const bool sameKind = !before.isNull() && !image_.isNull() && before.format() == image_.format() &&
                          before.size() == image_.size();
    // Set again on every frame it would cost a walk of the widget's state for nothing.
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque) setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    if (!image_.isNull() && size() != image_.size()) resize(image_.size());
    if (!repaint) return;
    lastChange_ = sameKind ? ChangedArea(before, image_) : rect();
    if (!lastChange_.isEmpty()) update(lastChange_);
}

void TurningPicture::showEvent(QShowEvent* event) {
    // Seen again: the picture reached meanwhile, painted whole as it shows.
    if (presented_ != shown_) Present(false);
    QWidget::showEvent(event);
}

void TurningPicture::paintEvent(QPaintEvent* event) {
    if (image_.isNull()) return;
    QPainter painter(this);
    const QRect area = event->rect() & image_.rect();
    painter.drawImage(area.topLeft(), image_, area);
}

}  // namespace korvath
