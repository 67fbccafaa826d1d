#include "client/app/HeapThresholds.h"

#include <malloc.h>

namespace korvath {
namespace {

// The most the C library raises its own thresholds to as a program frees
// large blocks.
constexpr int kMmapThreshold = 32 << 20;
constexpr int kTrimThreshold = 2 * kMmapThreshold;

}  // namespace

// Loading the catalogue parses one game file after another, each into a
// document of a megabyte or so that is freed before the next. At the library's
// starting thresholds the freed document sat at the top of the heap and was
// handed back to the system, and the next file faulted the same memory in
// again page by page: at 200 games that was most of a cold start's time. The
// thresholds are set before anything is loaded, once; a setting made by hand
// also ends the library's own adjustment, so both are set.
void SetHeapThresholds() {
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

}  // namespace korvath
