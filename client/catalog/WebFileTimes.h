#pragma once

#include <cstdint>

namespace korvath {

// When the online-count and the activity files were last asked for (ticks
// of the millisecond clock; 0 before the first request). The main window's
// set-up stamps both with its first requests; the refresh keeps ten seconds
// between requests from them.
struct WebFileTimesState {
    uint32_t OnlineFileTime = 0;
    uint32_t ActFileTime = 0;
};

// The one instance; tests reset it with `WebFileTimes() = {}`.
WebFileTimesState& WebFileTimes();

}  // namespace korvath
