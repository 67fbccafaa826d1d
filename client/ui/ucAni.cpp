#include "client/ui/ucAni.h"

namespace korvath {

void ucAni::SetPlay(bool play) {
    if (play == playing_) return;
    playing_ = play;
    timerEnabled_ = play;
    if (!play) current_ = 0;
}

void ucAni::SetCount(int16_t count) {
    if (count < 1) return;
    frames_.resize(static_cast<size_t>(count));
}

Picture ucAni::pic(int16_t index) const {
    return index < 0 || index >= Count() ? nullptr : frames_[static_cast<size_t>(index)];
}

void ucAni::SetPic(int16_t index, const Picture& picture) {
    if (index < 0 || index >= Count()) return;
    frames_[static_cast<size_t>(index)] = picture;
    if (index == 0 && Show) Show(picture);
}

void ucAni::Playing() {
    if (current_ < 0 || current_ >= Count()) return;
    const Picture& frame = frames_[static_cast<size_t>(current_)];
    if (frame && Show) Show(frame);
    current_ = static_cast<int16_t>((current_ + 1) % Count());
}

void ucAni::TimerTick() {
    const int16_t shown = current_;
    Playing();
    // The playing flag stays set: only writing False and then True starts it again.
    if (!loops_ && shown == Count() - 1) {
        current_ = 0;
        timerEnabled_ = false;
    }
}

}  // namespace korvath
