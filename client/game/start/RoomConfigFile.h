#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// The full path of "RoomConfig.dat", left for the game module in the per-user
// folder (Windows' system folder here).
QString ConfigFileName();

// Replaces "RoomConfig.dat" with four CR LF lines: the room server's address,
// its port, the second address and the user id. False, with a log line, when
// the file cannot be written; the old file then stays whole.
bool SetConfigInfo(const QString& roomIp, uint16_t port, const QString& roomIp2, int32_t userId);

}  // namespace korvath
