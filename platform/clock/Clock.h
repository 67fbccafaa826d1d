#pragma once

#include <QDateTime>
#include <cstdint>

namespace platform {

// The program's two clocks: a 32-bit millisecond tick that wraps (compare two
// ticks only by their unsigned difference) and the local wall clock. Both are
// read through the active Clock so that tests can put a fake in place.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t TickMs() const = 0;
    virtual QDateTime Now() const = 0;
};

// The active clock; the real one unless a test installed another.
const Clock& ActiveClock();
// Installs a clock (not owned); nullptr restores the real clock.
void SetActiveClock(const Clock* clock);

inline uint32_t TimeGetTime() { return ActiveClock().TickMs(); }
inline QDateTime Now() { return ActiveClock().Now(); }

// Milliseconds from `from` to `to`, correct across the 32-bit wrap.
inline uint32_t TicksBetween(uint32_t from, uint32_t to) { return to - from; }

}  // namespace platform
