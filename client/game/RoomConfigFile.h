#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// The room configuration file "RoomConfig.dat" that the game module reads to
// find the room server; the client writes it at every room entry.

// The file's full path in the folder GetSysDir names.
QString ConfigFileName();

// Writes the four lines (room server address, port, second address, user id),
// each in the code page and ended by CR LF, replacing the file whole. A
// failed write leaves the old file, is logged and answers false.
bool SetConfigInfo(const QString& roomIp, uint16_t port, const QString& roomIp2, int32_t userId);

}  // namespace korvath
