#include "fuzz/common/StepNote.h"

#include <atomic>

namespace fuzz {
namespace {

// Read by a signal handler: lock-free atomics, as nothing else is safe there.
std::atomic<const char*> gWhat{nullptr};
std::atomic<long> gNumber{-1};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<long>::is_always_lock_free);

}  // namespace

void NoteStep(const char* what, long number) {
    gNumber.store(number, std::memory_order_relaxed);
    gWhat.store(what, std::memory_order_release);
}

const char* NotedStep() { return gWhat.load(std::memory_order_acquire); }

long NotedStepNumber() { return gNumber.load(std::memory_order_relaxed); }

}  // namespace fuzz
