#pragma once

#include <atomic>
#include <cstdint>

namespace korvath {

// The number of game-link messages that wait for the pump. The game-link
// library raises it from its own thread, the window thread lowers it.
std::atomic<int32_t>& TessinMsgCount();

// The callback handed to the game-link library: counts one more waiting
// message and returns 0. Safe on any thread.
int32_t TessinMsgArrived();

}  // namespace korvath
