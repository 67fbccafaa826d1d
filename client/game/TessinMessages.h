#pragma once

#include <atomic>
#include <cstdint>

namespace korvath {

// The number of game-link messages that wait for the pump. The game-link
// library raises it from its own thread, the window thread lowers it.
std::atomic<int32_t>& TessinMsgCount();

// The callback handed to the game-link library: counts one more waiting
// message, wakes TessinWakeFd and returns 0. Safe on any thread.
int32_t TessinMsgArrived();

// What the window thread watches instead of polling the count: an eventfd
// that each counted message makes readable, -1 where the system gave none.
// Made at its first use and kept open for the process's life, since the
// library's thread may count a message at any time.
int TessinWakeFd();
// Takes the wake-ups given so far, so that the descriptor reads again only
// at the next message.
void TakeTessinWakes();

}  // namespace korvath
