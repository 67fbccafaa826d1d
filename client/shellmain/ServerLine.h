#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// One server line of the platform: the game server of the game link (TCP)
// and the chat server of the chat link (UDP).
struct ServerLine {
    QString Name;
    QString Ip;
    int32_t Port = 0;
    QString ChatIp;
    int32_t ChatPort = 0;
};

inline constexpr int kServerLineCount = 3;

}  // namespace korvath
