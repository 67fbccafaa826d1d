#pragma once

#include "client/ui/Picture.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace korvath {

// The frame animation: a list of still pictures shown one per timer tick. A
// widget hosts it, runs the timer while TimerActive() and shows what Show
// hands it.
class ucAni {
public:
    // Show a frame: the control takes its size and its masked shape and paints it.
    std::function<void(const Picture& frame)> Show;

    bool Play() const { return playing_; }
    void SetPlay(bool play);
    uint32_t MaskColor() const { return maskColor_; }
    void SetMaskColor(uint32_t colour) { maskColor_ = colour; }
    int16_t Interval() const { return interval_; }
    void SetInterval(int16_t ms) { interval_ = ms; }
    bool Loops() const { return loops_; }
    void SetLoops(bool loops) { loops_ = loops; }
    int16_t Count() const { return static_cast<int16_t>(frames_.size()); }
    // At least one frame; the frames below the new count are kept.
    void SetCount(int16_t count);
    Picture pic(int16_t index) const;
    void SetPic(int16_t index, const Picture& picture);

    // One animation step: shows the current frame and moves on.
    void Playing();
    void TimerTick();
    // The timer ticks only while enabled with an interval above 0.
    bool TimerActive() const { return timerEnabled_ && interval_ > 0; }
    int16_t CurrentFrame() const { return current_; }

private:
    bool playing_ = false;
    bool loops_ = true;
    bool timerEnabled_ = false;
    int16_t interval_ = 0;
    int16_t current_ = 0;
    uint32_t maskColor_ = 0;
    std::vector<Picture> frames_;
};

}  // namespace korvath
