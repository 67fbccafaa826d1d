#pragma once

#include <cstdint>

namespace korvath {

// The server clock: the server time of the last login or user-information
// reply moved on by the tick clock since then, counted as the wrapping 32-bit
// tick difference from `tickBase`, so the readings go on smoothly when the
// tick count wraps. Read afresh at every use.

// In whole seconds since 1970-01-01 00:00 UTC, the nearest (halves to even).
int64_t ServerNow();
// In whole seconds, with the elapsed ticks' integer quotient by 1000.
int64_t ServerNowQuotient();
// In seconds as a real value.
double ServerNowReal();

// `tickBase` for a server time stored at tick `tickMs`: the tick in whole
// seconds, the nearest (halves to even).
uint32_t TickBaseAt(uint32_t tickMs);

// The calendar day (UTC+8, counted from 1970-01-01) of a server time.
int64_t ServerDay(int64_t serverTime);

}  // namespace korvath
