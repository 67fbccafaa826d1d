#include "client/ui/widgets/CachedTextLabel.h"

#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QPaintEvent>

namespace korvath {

CachedTextLabel::Drawing CachedTextLabel::Current() const {
    return {text(), pixmap().cacheKey(), alignment(), indent(), margin(), wordWrap()};
}

void CachedTextLabel::TakePicture() {
    pending_ = false;
    if (size().isEmpty()) return;
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    rendering_ = true;
    render(&picture, QPoint(), QRegion(), RenderFlags());
    rendering_ = false;
    picture_ = picture;
    drawing_ = Current();
}

void CachedTextLabel::paintEvent(QPaintEvent* event) {
    if (rendering_ || picture_.isNull() || Current() != drawing_) {
        QLabel::paintEvent(event);
        ++drawn_;
        if (!rendering_ && !pending_) {
            pending_ = true;
            QMetaObject::invokeMethod(this, [this] { TakePicture(); }, Qt::QueuedConnection);
        }
        return;
    }
    QPainter painter(this);
    const qreal ratio = picture_.devicePixelRatio();
    const QRect area = event->rect();
    painter.drawPixmap(area, picture_, QRectF(area.topLeft() * ratio, area.size() * ratio));
}

void CachedTextLabel::changeEvent(QEvent* event) {
    picture_ = QPixmap();
    QLabel::changeEvent(event);
}

void CachedTextLabel::resizeEvent(QResizeEvent* event) {
    picture_ = QPixmap();
    QLabel::resizeEvent(event);
}

}  // namespace korvath
