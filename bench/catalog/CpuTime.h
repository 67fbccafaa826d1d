#pragma once

// CPU time of this process, and the median of a few measurements of it: the
// catalogue benchmarks compare CPU time, which the preemptions of a busy
// machine do not inflate.

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

inline double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace bench
