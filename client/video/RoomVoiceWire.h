#pragma once

#include <cstdint>

// The body of message 110, the same both ways: seat (2 bytes), frame type
// (1), check id (2, signed), then one voice pack for voice data.
namespace korvath::roomvoice {

constexpr int kHeadSize = 5;
constexpr uint8_t kVoiceData = 1;
constexpr uint8_t kAcknowledgement = 2;
constexpr uint8_t kStop = 3;
// The check id of a header pack: receivers acknowledge it.
constexpr int16_t kHeaderCheckId = 1234;
// VoiceHeadState while a sent header waits for its acknowledgement.
constexpr uint8_t kHeadWaiting = 255;
// The room flag of the library's recording and playback calls.
constexpr uint8_t kRoomFlag = 255;

}  // namespace korvath::roomvoice
