#pragma once

#include <cstdint>
#include <functional>

namespace korvath {

// Stores a measured round trip: for every game and every server address of
// that game equal to `ip` (an IPv4 address with its first octet in the lowest
// byte), `ms` becomes that server's ping; then, when the game table is not
// empty, the shown room information is refreshed, also when no server had
// that address.
void UpdatePing(uint32_t ip, int32_t ms);

// Refreshes the rows of the room list through the installed refresh.
void UpdateRoomInfo();

// The window that shows room information installs its refresh here.
void SetRoomInfoRefresh(std::function<void()> refresh);

}  // namespace korvath
