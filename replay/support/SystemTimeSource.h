#pragma once

#include "replay/support/TimeSource.h"

namespace quillbay {

// The machine's clocks. The counter is the raw monotonic clock, which no time
// adjustment slews; the tick is the ordinary monotonic clock, which follows
// the system's corrections. The timer keeps the two together.
class SystemTimeSource final : public TimeSource {
public:
    int64_t Counter() const override;
    int64_t Frequency() const override { return 1000000; }
    uint32_t TickCount() const override;
    TimeOfDay LocalTimeOfDay() const override;
};

}  // namespace quillbay
