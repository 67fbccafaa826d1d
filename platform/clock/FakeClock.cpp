#include "platform/clock/FakeClock.h"

namespace platform {

FakeClock::FakeClock(uint32_t tick, QDateTime now) : tick_(tick), now_(std::move(now)) { SetActiveClock(this); }

FakeClock::~FakeClock() { SetActiveClock(nullptr); }

void FakeClock::Advance(uint32_t ms) {
    tick_ += ms;
    now_ = now_.addMSecs(ms);
}

}  // namespace platform
