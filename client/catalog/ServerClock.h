#pragma once

#include <cstdint>

namespace korvath {

// The server clock now, in whole seconds since 1970-01-01 00:00 UTC: the
// server time of the last login or user-information reply moved on by the
// tick clock since then (halves rounded to even). Read afresh at every use.
int64_t ServerNow();

// The calendar day (UTC+8, counted from 1970-01-01) of a server time.
int64_t ServerDay(int64_t serverTime);

}  // namespace korvath
