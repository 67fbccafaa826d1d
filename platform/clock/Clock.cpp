#include "platform/clock/Clock.h"

#include <chrono>

namespace platform {
namespace {

class RealClock final : public Clock {
public:
    uint32_t TickMs() const override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

const RealClock kRealClock;
const Clock* gActive = &kRealClock;

}  // namespace

const Clock& ActiveClock() { return *gActive; }

void SetActiveClock(const Clock* clock) { gActive = clock ? clock : &kRealClock; }

}  // namespace platform
