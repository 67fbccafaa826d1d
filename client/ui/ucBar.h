#pragma once

#include "client/ui/Picture.h"

#include <QRectF>
#include <cstdint>
#include <functional>

namespace korvath {

// The stand-alone skinned vertical scroll bar: an up arrow, a track, a thumb
// and a down arrow, and a value between 0 and Max that the thumb shows. The
// value is read back from the thumb's place, so it carries that place's
// rounding. A widget hosts it, paints the four images and forwards input and
// the 50 ms arrow timer.
class ucBar {
public:
    // One of the four stretched images: where it lies and what it shows.
    struct Image {
        QRectF rect;
        Picture picture;
    };
    enum class Arrow { None, Up, Down };
    static constexpr int32_t kRepeatMs = 50;

    std::function<void()> Changed;

    void Init(const Picture& groundPic, const Picture& btnPic, const Picture& upPic, const Picture& downPic,
              float gWidth, float gHeight, float bWidth, float bHeight, float uWidth, float uHeight, float dWidth,
              float dHeight);
    void SetHeight(float height);

    float Value() const;
    void SetValue(float value);
    int16_t ValueInt() const;
    void SetValueInt(int16_t value) { SetValue(value); }
    int32_t stepInt() const { return stepInt_; }
    void SetStepInt(int32_t step) { stepInt_ = step; }
    float Max() const { return max_; }
    void SetMax(float value);
    int32_t MaxInt() const;
    void SetMaxInt(int32_t value) { SetMax(static_cast<float>(value)); }
    uint32_t BColor() const { return bColor_; }
    void SetBColor(uint32_t colour) { bColor_ = colour; }

    // Input, in control pixels; heights are measured within the image pressed.
    void PressUp();
    void PressDown();
    void ReleaseUp();
    void ReleaseDown();
    void TimerTick();
    bool TimerRunning() const { return timerRunning_; }
    void PressBar() { thumbDrag_ = 1; }
    void ReleaseBar() { thumbDrag_ = 0; }
    void MoveBar(float yInBar);
    void PressGround(float yInGround);

    float Width() const { return width_; }
    float Height() const { return height_; }
    Image imgUp, imgGround, ImgBar, imgDown;

private:
    void PlaceThumb();
    void MoveThumbTo(float top);
    void FollowPointer(float top);
    double DownTop() const { return imgDown.rect.top() - downSink_; }
    void ShowPressed(Arrow arrow);
    void ShowReleased(Arrow arrow);

    float max_ = 0;
    float value_ = 0;
    int32_t stepInt_ = 0;
    bool upHeld_ = false;
    bool downHeld_ = false;
    bool timerRunning_ = false;
    int16_t thumbDrag_ = 0;
    Arrow pressedImg_ = Arrow::None;
    // How far the down arrow is sunk by its pressed look; the thumb's range
    // is measured from where the arrow rests, so a held arrow cannot carry
    // the value past Max once it rises again.
    double downSink_ = 0;
    uint32_t bColor_ = 0xFF0000;
    float width_ = 0;
    float height_ = 0;
};

}  // namespace korvath
