#pragma once

#include <cstdint>

namespace korvath {

// The game-link messages between the client and the game module inside War3.

// Client to game module: two values and a text.
enum TessinOutType : int32_t {
    TessinOutText = 2,
    TessinOutKeyLayout = 3,
    TessinOutUserName = 4,
    TessinOutGameFolder = 5,
    TessinOutShowHp = 6,
    TessinOutKeysChanged = 9,
    TessinOutStartRecord = 10,
    TessinOutBwin = 11,
};

// Game module to client: one value and a text of at most 255 bytes.
enum TessinInType : int32_t {
    TessinInMessage = 2,
    TessinInMatchQueue = 7,
    TessinInReplaySpeed = 8,
    TessinInRecordRequest = 10,
};

}  // namespace korvath
