#include "client/game/TessinMessages.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace korvath {

std::atomic<int32_t>& TessinMsgCount() {
    static std::atomic<int32_t> count{0};
    return count;
}

int32_t TessinMsgArrived() {
    TessinMsgCount().fetch_add(1);
    // After the count: a reader woken here finds the message counted.
    if (const int wake = TessinWakeFd(); wake >= 0) {
        const uint64_t one = 1;
        // Fails only when the counter is full, when the window is awake already.
        [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    }
    return 0;
}

int TessinWakeFd() {
    static const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return wake;
}

void TakeTessinWakes() {
    const int wake = TessinWakeFd();
    if (wake < 0) return;
    uint64_t given = 0;
    // Nothing given reads nothing: the descriptor does not block.
    [[maybe_unused]] const ssize_t got = ::read(wake, &given, sizeof given);
}

}  // namespace korvath
