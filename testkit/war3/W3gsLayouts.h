#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testkit::war3 {

// War3's LAN packets (W3GS) as the public protocol documentation lays them
// out, field by field, for the packets a LAN game's host and a joining War3
// exchange (version 1.24). It is written from that documentation, not from
// our own packet builders, so that the stand-in War3 and the library's LAN
// host are both held to what War3 itself sends and expects.
//
// Returns an empty text when `packet` is a whole W3GS packet whose type is
// in the table and whose every field fits its layout; otherwise what is
// wrong, naming the packet and the field.
std::string CheckW3gsLayout(const std::vector<uint8_t>& packet);

// The stat string of a game information packet is sent encoded so that it
// holds no zero byte: before every 7 bytes a mask byte whose bit 0 is set and
// whose bit i+1 is set when byte i of the group is odd; even bytes are sent
// plus one. These two do that and its reverse (false for text that is not
// such an encoding).
std::vector<uint8_t> EncodeStatString(const std::vector<uint8_t>& raw);
bool DecodeStatString(const std::vector<uint8_t>& encoded, std::vector<uint8_t>& raw);

}  // namespace testkit::war3
