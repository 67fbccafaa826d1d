#include "testkit/war3/War3Packets.h"

#include <cstring>

namespace testkit::war3 {

std::vector<uint8_t> Head(uint8_t type) { return {0xF7, type, 0, 0}; }

void PutU16(std::vector<uint8_t>& packet, uint16_t value)
{
    packet.push_back(static_cast<uint8_t>(value));
    packet.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& packet, uint32_t value)
{
    PutU16(packet, static_cast<uint16_t>(value));
    PutU16(packet, static_cast<uint16_t>(value >> 16));
}

void PutText(std::vector<uint8_t>& packet, const std::string& text)
{
    packet.insert(packet.end(), text.begin(), text.end());
    packet.push_back(0);
}

std::vector<uint8_t> Finish(std::vector<uint8_t> packet)
{
    packet[2] = static_cast<uint8_t>(packet.size());
    packet[3] = static_cast<uint8_t>(packet.size() >> 8);
    return packet;
}

uint16_t LengthOf(const std::vector<uint8_t>& packet)
{
    return packet.size() < 4 ? 0 : static_cast<uint16_t>(packet[2] | (packet[3] << 8));
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    if (offset + 4 > bytes.size()) return 0;
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

std::vector<uint8_t> Search()
{
    std::vector<uint8_t> packet = Head(kSearch);
    packet.insert(packet.end(), {'P', 'X', '3', 'W'});
    PutU32(packet, 24);
    PutU32(packet, 0);
    return Finish(packet);
}

std::vector<uint8_t> JoinRequest(uint32_t hostCounter, const std::string& playerName)
{
    std::vector<uint8_t> packet = Head(kJoinRequest);
    PutU32(packet, hostCounter);
    PutU32(packet, 0);  // entry key
    packet.push_back(0);
    PutU16(packet, 6112);  // the joining War3's own listen port
    PutU32(packet, 0);     // peer key
    PutText(packet, playerName);
    PutU32(packet, 0);
    packet.insert(packet.end(), {2, 0, 0x17, 0xE0, 127, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    return Finish(packet);
}

std::vector<uint8_t> MapSize(uint8_t flag, uint32_t size)
{
    std::vector<uint8_t> packet = Head(kMapSize);
    PutU32(packet, 1);
    packet.push_back(flag);
    PutU32(packet, size);
    return Finish(packet);
}

std::vector<uint8_t> SelfLoaded() { return Finish(Head(kSelfLoaded)); }

std::vector<uint8_t> LeaveRequest()
{
    std::vector<uint8_t> packet = Head(kLeaveRequest);
    PutU32(packet, 7);
    return Finish(packet);
}

std::vector<uint8_t> Verification(uint32_t token)
{
    std::vector<uint8_t> packet = Head(kPing);
    PutU32(packet, token);
    return Finish(packet);
}

std::vector<uint8_t> Coordinates(float x, float y)
{
    std::vector<uint8_t> packet = Head(kJoinAccept);
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    PutU32(packet, bits);
    std::memcpy(&bits, &y, sizeof bits);
    PutU32(packet, bits);
    return Finish(packet);
}

std::vector<uint8_t> GameInfo(uint32_t hostCounter, const std::string& name, uint16_t port)
{
    std::vector<uint8_t> packet = Head(kGameInfo);
    packet.insert(packet.end(), {'P', 'X', '3', 'W'});
    PutU32(packet, 24);
    PutU32(packet, hostCounter);
    PutU32(packet, 0x1234);  // entry key
    PutText(packet, name);
    packet.push_back(0);
    PutText(packet, "\x01\x03\x49\x07\x01\x01\x77\x01");  // encoded map settings
    PutU32(packet, 12);                                    // slots
    PutU32(packet, 1);                                     // game type
    PutU32(packet, 1);                                     // players
    PutU32(packet, 11);                                    // free slots
    PutU32(packet, 0);                                     // age
    PutU16(packet, port);
    return Finish(packet);
}

std::vector<uint8_t> JoinAccept(uint8_t playerNumber)
{
    std::vector<uint8_t> packet = Head(kJoinAccept);
    const std::vector<uint8_t> slots = {1, 2, 100, 2, 0, 0, 1, 0, 0x60, 1};
    PutU16(packet, static_cast<uint16_t>(slots.size()));
    packet.insert(packet.end(), slots.begin(), slots.end());
    PutU32(packet, 0xCAFE);  // random seed
    packet.push_back(0);     // layout
    packet.push_back(12);    // slots
    // The player number stands 17 bytes before the end: then the address.
    packet.push_back(playerNumber);
    packet.insert(packet.end(), {2, 0, 0x17, 0xE0, 127, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    return Finish(packet);
}

std::vector<uint8_t> MapCheck(const std::string& path)
{
    std::vector<uint8_t> packet = Head(kMapCheck);
    PutU32(packet, 1);
    PutText(packet, path);
    PutU32(packet, 123456);  // size
    PutU32(packet, 0x11223344);
    PutU32(packet, 0x55667788);
    packet.insert(packet.end(), 20, 0xAB);
    return Finish(packet);
}

std::vector<uint8_t> Simple(uint8_t type) { return Finish(Head(type)); }

std::vector<uint8_t> PlayerLoaded(uint8_t playerNumber)
{
    std::vector<uint8_t> packet = Head(kPlayerLoaded);
    packet.push_back(playerNumber);
    return Finish(packet);
}

std::vector<uint8_t> Actions(uint16_t interval)
{
    std::vector<uint8_t> packet = Head(kActions);
    PutU16(packet, interval);
    return Finish(packet);
}

}  // namespace testkit::war3
