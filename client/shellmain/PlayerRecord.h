#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// A player of the platform wherever the client keeps one: the user's own
// record, a room player, a cached player. Each server message fills its own
// fields; the others keep their value (0 or empty in a fresh record).
struct PlayerRecord {
    int32_t number = 0;  // public player number
    int32_t headId = 0;  // key of the head picture
    uint16_t seat = 0;   // seat on the current room server, sent back as received
    int16_t level = 0;
    QString name;  // key of both lists; empty marks a free room slot
    int16_t roomByte1 = 0;
    int16_t roomByte2 = 0;
    bool roomFlag = false;
    double exp = 0;
    int32_t tallyA = 0;
    int32_t tallyB = 0;
    int32_t gold = 0;
    int32_t giftMoney = 0;
    int32_t tallyC = 0;
    int32_t tallyD = 0;
    uint8_t vip = 0;  // not 0: VIP

    bool operator==(const PlayerRecord&) const = default;
};

}  // namespace korvath
