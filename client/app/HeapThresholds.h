#pragma once

namespace korvath {

// Fixes the C library's heap thresholds at the values its own adjustment
// reaches at most, for the whole run (see the source).
void SetHeapThresholds();

}  // namespace korvath
