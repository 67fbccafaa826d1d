// A harness whose input spends its CPU budget in the allocator, as the input
// of a reader that fills memory does: an input that starts with "fill"
// allocates and frees blocks of its own size until the budget stops it; any
// other returns at once.
//
// The real allocator holds a lock while it maps memory for a size class, and
// the budget's signal lands there now and then. Here every allocation of the
// fill holds a lock of the allocator's (a hook the allocator calls) for
// nearly all of its time, so the signal lands under it at every run: a stop
// that allocates waits on it forever.
#include "fuzz/common/StepNote.h"

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::atomic<bool> gFilling{false};
std::mutex gAllocatorLock;

double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// 20 ms of CPU time under the lock at every allocation of the fill.
void OnAllocation(const volatile void*, size_t) {
    if (!gFilling.load(std::memory_order_relaxed)) return;
    const std::lock_guard held(gAllocatorLock);
    const double start = ThreadMilliseconds();
    while (ThreadMilliseconds() - start < 20) {
    }
}

void OnFree(const volatile void*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || std::memcmp(data, "fill", 4) != 0) return 0;
    fuzz::NoteStep("the fill");
    gFilling = true;
    std::vector<std::unique_ptr<uint8_t[]>> held(16);
    for (size_t round = 0;; ++round) {
        std::unique_ptr<uint8_t[]>& slot = held[round % held.size()];
        slot.reset(new uint8_t[size]);
        slot[round % size] = data[round % size];
    }
}
