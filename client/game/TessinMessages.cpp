#include "client/game/TessinMessages.h"

namespace korvath {

std::atomic<int32_t>& TessinMsgCount() {
    static std::atomic<int32_t> count{0};
    return count;
}

int32_t TessinMsgArrived() {
    TessinMsgCount().fetch_add(1, std::memory_order_relaxed);
    return 0;
}

}  // namespace korvath
