#include "client/shellmain/ImageControl.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace korvath {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
}

void ImageControl::SetPicture(const Picture& picture) {
    picture_ = picture;
    if (picture_) {
        resize(picture_->size());
        // Pure white is the skin's see-through colour.
        const QImage mask = picture_->createMaskFromColor(QColor(Qt::white).rgb(), Qt::MaskInColor);
        setMask(QBitmap::fromImage(mask));
    } else {
        clearMask();
    }
    update();
}

void ImageControl::paintEvent(QPaintEvent*) {
    if (picture_) QPainter(this).drawImage(0, 0, *picture_);
}

void ImageControl::mouseMoveEvent(QMouseEvent*) { emit MouseMoved(); }

void ImageControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    emit MouseDown(event->button());
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) pressed_ = false;
    emit MouseUp(event->button());
    if (click) emit Click();
}

}  // namespace korvath
