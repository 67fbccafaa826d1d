#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// A player of the platform as the room lists keep him.
struct PlayerRecord {
    int32_t number = 0;  // public player number
    int16_t seat = 0;    // seat on the current room server
    int16_t level = 0;
    QString name;  // key of the lists; empty marks a free room slot

    bool operator==(const PlayerRecord&) const = default;
};

}  // namespace korvath
