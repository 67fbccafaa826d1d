#include "client/ui/widgets/iButton.h"

#include "client/ui/SkinPalette.h"
#include "client/ui/widgets/Colours.h"

#include <QBitmap>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace korvath {

iButton::iButton(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void iButton::SetKeyColor(uint32_t colour) {
    keyColor_ = colour;
    ApplyMask();
}

void iButton::Reset() {
    if (mouseOutPic_) Show(mouseOutPic_);
}

void iButton::SetEnabled(bool enabled) {
    setEnabled(enabled);
    if (enabled) {
        if (mouseOutPic_) Show(mouseOutPic_);
        return;
    }
    Show(noUsePic_ ? noUsePic_ : mouseOutPic_);
    hover_ = false;
}

void iButton::SetMouseOutPic(const Picture& picture) {
    mouseOutPic_ = picture;
    if (picture) Show(picture);
}

void iButton::SetMouseOutPicSized(const Picture& picture) {
    if (picture) resize(picture->size());
    SetMouseOutPic(picture);
}

void iButton::Show(const Picture& picture) {
    shown_ = picture;
    ApplyMask();
    update();
}

void iButton::ApplyMask() {
    if (!shown_ || size().isEmpty()) return;
    const QImage scaled = shown_->scaled(size()).convertToFormat(QImage::Format_RGB32);
    setMask(QBitmap::fromImage(scaled.createMaskFromColor(FromColorRef(keyColor_).rgb(), Qt::MaskInColor)));
}

void iButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Until it has a normal picture the button is a plain highlight.
    if (!shown_) {
        painter.fillRect(rect(), FromPalette(palette::SlateActive));
        return;
    }
    painter.drawImage(rect(), *shown_);
}

void iButton::resizeEvent(QResizeEvent*) { ApplyMask(); }

void iButton::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMoved();
    if (hover_) {
        const QPointF at = event->position();
        const bool inside = at.x() > 0 && at.y() > 0 && at.x() < width() && at.y() < height();
        if (!inside) PointerLeft(event->buttons() & Qt::LeftButton);
        return;
    }
    hover_ = true;
    if (mouseInPic_) Show(mouseInPic_);
    emit MouseIn();
}

void iButton::PointerLeft(bool leftHeld) {
    hover_ = false;
    if (mouseOutPic_) Show(mouseOutPic_);
    if (leftHeld && pressed_) {
        if (clickMoveEnable_) move(pos() - QPoint(1, 1));
        pressed_ = false;
    }
    emit MouseOut();
}

void iButton::leaveEvent(QEvent*) {
    // While a button is held the moves keep coming; otherwise this is the last word.
    if (hover_) PointerLeft(false);
}

void iButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_) return;
    if (clickMoveEnable_) move(pos() + QPoint(1, 1));
    pressed_ = true;
    armed_ = true;
}

void iButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    if (clickMoveEnable_) move(pos() - QPoint(1, 1));
    pressed_ = false;
    if (armed_) {
        armed_ = false;
        emit Click();
    }
}

void iButton::hideEvent(QHideEvent*) {
    hover_ = false;
    if (mouseOutPic_) Show(mouseOutPic_);
}

iButton* NewSkinButton(QWidget* parent, QPoint at, const Picture& out, const Picture& in) {
    auto* button = new iButton(parent);
    button->move(at);
    button->SetMouseInPic(in);
    button->SetMouseOutPicSized(out);
    return button;
}

}  // namespace korvath
