#pragma once

#include <cstdint>

namespace quillbay {

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// What the library reads of the machine's clocks: a high-resolution counter
// with its frequency, the wrapping millisecond system tick, and the local time
// of day. Tests put a fake in place through the library configuration.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual int64_t Counter() const = 0;
    virtual int64_t Frequency() const = 0;
    virtual uint32_t TickCount() const = 0;
    virtual TimeOfDay LocalTimeOfDay() const = 0;
};

}  // namespace quillbay
