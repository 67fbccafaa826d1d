#pragma once

#include <cstdint>
#include <mutex>

namespace quillbay {

class TimeSource;

// The library's millisecond clock: the high-resolution counter since start(),
// kept within 100 ms of the system tick. A counter running ahead is pulled
// back by no more than the counter ticks since the previous reading, so the
// clock stands still rather than running backwards; a counter lagging behind
// is moved forward at once. Each reading is taken under the timer's lock.
class HiResTimer {
public:
    explicit HiResTimer(const TimeSource& source);

    void Start();
    int32_t Now();

private:
    const TimeSource& source_;
    std::mutex lock_;
    int64_t counterBase_ = 0;
    int64_t frequency_ = 1;
    uint32_t startTick_ = 0;
    int64_t lastElapsed_ = 0;
};

}  // namespace quillbay
