#pragma once

#include <cmath>
#include <cstdint>

namespace korvath {

// Positions and sizes computed from fractional values are rounded to the
// nearest integer with halves to even, as the form run time does.
inline int32_t RoundHalfEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

}  // namespace korvath
