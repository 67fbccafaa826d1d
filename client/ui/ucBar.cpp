#include "client/ui/ucBar.h"

#include "client/ui/UiRound.h"

#include <algorithm>

namespace korvath {

void ucBar::Init(const Picture& groundPic, const Picture& btnPic, const Picture& upPic, const Picture& downPic,
                 float gWidth, float gHeight, float bWidth, float bHeight, float uWidth, float uHeight, float dWidth,
                 float dHeight) {
    width_ = std::max({gWidth > 0 ? gWidth : 0.f, bWidth, uWidth, dWidth});
    height_ = uHeight + gHeight + dHeight - 4;
    // The track overlaps each arrow by two pixels; every image is centred.
    imgUp = {QRectF((width_ - uWidth) / 2, 0, uWidth, uHeight), upPic};
    imgGround = {QRectF((width_ - gWidth) / 2, uHeight - 2, gWidth, gHeight), groundPic};
    ImgBar = {QRectF((width_ - bWidth) / 2, uHeight, bWidth, bHeight), btnPic};
    imgDown = {QRectF((width_ - dWidth) / 2, imgGround.rect.bottom() - 2, dWidth, dHeight), downPic};
    max_ = 32767;
    value_ = 0;
    stepInt_ = 1000;
    upHeld_ = false;
    downHeld_ = false;
}

void ucBar::SetHeight(float height) {
    imgDown.rect.moveTop(height - imgDown.rect.height());
    imgGround.rect.setHeight(height - imgDown.rect.height() - imgUp.rect.height() + 4);
    height_ = height;
    PlaceThumb();
}

float ucBar::Value() const {
    const float travel = static_cast<float>(DownTop() - imgUp.rect.height() - ImgBar.rect.height());
    if (travel <= 0) return 0;
    return static_cast<float>(ImgBar.rect.top() - imgUp.rect.height()) / travel * max_;
}

int16_t ucBar::ValueInt() const { return static_cast<int16_t>(RoundHalfEven(Value())); }
int32_t ucBar::MaxInt() const { return RoundHalfEven(max_); }

void ucBar::SetValue(float value) {
    const float shown = Value();
    if (max_ > 0) {
        value_ = std::clamp(value, 0.f, max_);
    } else {
        max_ = 32767;
        value_ = 0;
    }
    PlaceThumb();
    if (shown != value_ && Changed) Changed();
}

void ucBar::SetMax(float value) {
    if (value > 0) {
        max_ = value;
        if (value_ > value) value_ = value;
    }
    PlaceThumb();
}

void ucBar::MoveThumbTo(float top) {
    // Positions are kept in twips, as the form run time keeps them.
    ImgBar.rect.moveTop(RoundHalfEven(top * 15.0) / 15.0);
}

void ucBar::PlaceThumb() {
    const float up = static_cast<float>(imgUp.rect.height());
    // Without a range the thumb sits at the up arrow's height instead of dividing by nothing.
    if (max_ <= 0) {
        MoveThumbTo(up);
        return;
    }
    const float travel = static_cast<float>(DownTop()) - up - static_cast<float>(ImgBar.rect.height());
    MoveThumbTo(travel * value_ / max_ + up);
}

void ucBar::ShowPressed(Arrow arrow) {
    Image& image = arrow == Arrow::Up ? imgUp : imgDown;
    image.rect.translate(0, 1);
    if (arrow == Arrow::Down) downSink_ += 1;
    pressedImg_ = arrow;
}

void ucBar::ShowReleased(Arrow arrow) {
    if (pressedImg_ == Arrow::None) return;
    Image& image = arrow == Arrow::Up ? imgUp : imgDown;
    const Image& pressed = pressedImg_ == Arrow::Up ? imgUp : imgDown;
    if (image.picture == pressed.picture) {
        image.rect.translate(0, -1);
        if (arrow == Arrow::Down) downSink_ -= 1;
    }
    pressedImg_ = Arrow::None;
}

void ucBar::PressUp() {
    ShowPressed(Arrow::Up);
    SetValue(Value() - stepInt_);
    upHeld_ = true;
    timerRunning_ = true;
}

void ucBar::PressDown() {
    ShowPressed(Arrow::Down);
    SetValue(Value() + stepInt_);
    downHeld_ = true;
    timerRunning_ = true;
}

void ucBar::ReleaseUp() {
    ShowReleased(Arrow::Up);
    upHeld_ = false;
    timerRunning_ = false;
}

void ucBar::ReleaseDown() {
    ShowReleased(Arrow::Down);
    downHeld_ = false;
    timerRunning_ = false;
}

void ucBar::TimerTick() {
    if (downHeld_) SetValue(Value() + stepInt_);
    if (upHeld_) SetValue(Value() - stepInt_);
}

void ucBar::FollowPointer(float top) {
    // The thumb centres on the pointer and stays between the arrows.
    top -= static_cast<float>(ImgBar.rect.height()) / 2;
    const float lowest = static_cast<float>(DownTop() - ImgBar.rect.height());
    if (top < imgUp.rect.height()) top = static_cast<float>(imgUp.rect.height());
    else if (top > lowest) top = lowest;
    MoveThumbTo(top);
    if (Value() != value_) {
        value_ = Value();
        if (Changed) Changed();
    }
}

void ucBar::MoveBar(float yInBar) {
    if (thumbDrag_ == 1) FollowPointer(static_cast<float>(ImgBar.rect.top()) + yInBar);
}

void ucBar::PressGround(float yInGround) { FollowPointer(static_cast<float>(imgGround.rect.top()) + yInGround); }

}  // namespace korvath
