#include "client/settings/ClickImage.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace korvath {

ClickImage::ClickImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void ClickImage::SetPicture(const Picture& picture) {
    picture_ = picture;
    update();
}

void ClickImage::paintEvent(QPaintEvent*) {
    if (!picture_) return;
    QPainter painter(this);
    painter.drawImage(rect(), *picture_);
}

void ClickImage::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void ClickImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) emit Click();
}

}  // namespace korvath
