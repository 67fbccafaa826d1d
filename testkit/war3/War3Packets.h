#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// War3's LAN game packets as the stand-ins and the sample recordings use
// them: byte 0 is 0xF7, byte 1 the type, bytes 2-3 the length (head
// included), little-endian; the length is filled in by Finish. Their fields
// follow the public W3GS layouts (see W3gsLayouts.h, which checks them).
namespace war3 {

enum Type : uint8_t {
    kPing = 0x01,
    kJoinAccept = 0x04,
    kGameOver = 0x07,
    kPlayerLoaded = 0x08,
    kSlotInfo = 0x09,
    kCountdownStart = 0x0A,
    kCountdownEnd = 0x0B,
    kActions = 0x0C,
    kLeaveAnswer = 0x1B,
    kJoinRequest = 0x1E,
    kLeaveRequest = 0x21,
    kSelfLoaded = 0x23,
    kSearch = 0x2F,
    kGameInfo = 0x30,
    kAnnounce = 0x31,
    kCancel = 0x33,
    kMapCheck = 0x3D,
    kMapSize = 0x42,
};

std::vector<uint8_t> Head(uint8_t type);
void PutU16(std::vector<uint8_t>& packet, uint16_t value);
void PutU32(std::vector<uint8_t>& packet, uint32_t value);
void PutText(std::vector<uint8_t>& packet, const std::string& text);
// Writes the length into bytes 2-3 and returns the packet.
std::vector<uint8_t> Finish(std::vector<uint8_t> packet);
uint16_t LengthOf(const std::vector<uint8_t>& packet);
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset);

// War3's side.
std::vector<uint8_t> Search();
// Every field as War3 sends it: the entry key is the one the game
// information carried; the internal address is 127.0.0.1:6112.
std::vector<uint8_t> JoinRequest(uint32_t hostCounter, const std::string& playerName, uint32_t entryKey = 0);
// The answer to the host's map check: byte 8 the flag, bytes 9-12 the size.
std::vector<uint8_t> MapSize(uint8_t flag, uint32_t size);
// The entry key of a game information packet (bytes 16-19).
constexpr size_t kEntryKeyOffset = 16;
std::vector<uint8_t> SelfLoaded();
std::vector<uint8_t> LeaveRequest();

// The game module's side of the control connection.
std::vector<uint8_t> Verification(uint32_t token);
std::vector<uint8_t> Coordinates(float x, float y);

// A recorded host's side, in the shapes a War3 host sends: the game
// information with its encoded stat string (map settings, size, checksum,
// path and host name), and the slot table of a 12-slot game in which the
// host (player 1) and the joining player hold the first two slots.
std::vector<uint8_t> GameInfo(uint32_t hostCounter, const std::string& name, uint16_t port);
std::vector<uint8_t> JoinAccept(uint8_t playerNumber);
std::vector<uint8_t> SlotInfo(uint8_t playerNumber);
std::vector<uint8_t> MapCheck(const std::string& path);
std::vector<uint8_t> Simple(uint8_t type);
std::vector<uint8_t> PlayerLoaded(uint8_t playerNumber);
std::vector<uint8_t> Actions(uint16_t interval);

}  // namespace war3
}  // namespace testkit
