#include "replay/support/HiResTimer.h"

#include "replay/support/TimeSource.h"

#include <algorithm>

namespace quillbay {
namespace {

constexpr int32_t kDriftLimitMs = 100;

int64_t ToMs(int64_t elapsed, int64_t frequency)
{
    return static_cast<int64_t>(static_cast<__int128>(elapsed) * 1000 / frequency);
}

}  // namespace

HiResTimer::HiResTimer(const TimeSource& source) : source_(source) {}

void HiResTimer::Start()
{
    std::lock_guard guard(lock_);
    frequency_ = std::max<int64_t>(1, source_.Frequency());
    counterBase_ = source_.Counter();
    startTick_ = source_.TickCount();
    lastElapsed_ = 0;
}

int32_t HiResTimer::Now()
{
    std::lock_guard guard(lock_);
    int64_t elapsed = source_.Counter() - counterBase_;
    int64_t ms = ToMs(elapsed, frequency_);
    auto drift = static_cast<int32_t>(startTick_ + static_cast<uint32_t>(ms) - source_.TickCount());
    if (drift < -kDriftLimitMs || drift > kDriftLimitMs) {
        int64_t sinceLast = elapsed - lastElapsed_;
        int64_t driftTicks = static_cast<int64_t>(static_cast<__int128>(drift) * frequency_ / 1000);
        int64_t correction = std::min(sinceLast, driftTicks);
        counterBase_ += correction;
        elapsed -= correction;
        ms = ToMs(elapsed, frequency_);
    }
    lastElapsed_ = elapsed;
    return static_cast<int32_t>(ms);
}

}  // namespace quillbay
