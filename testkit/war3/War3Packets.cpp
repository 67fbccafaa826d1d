/*
 * Builds sample LAN packets by appending fields to a byte vector. A builder starts with Head,
 * which leaves the two length bytes zero, appends its fields in wire order through the Put
 * functions, and ends with Finish, which takes the length from the vector's size. A field added
 * after Finish would leave that length short, and moving a field shifts the offsets of those
 * behind it. LengthOf and U32At read such bytes back.
 */
#include "testkit/war3/War3Packets.h"

#include "testkit/war3/W3gsLayouts.h"

#include <cstring>
#include <iterator>

namespace testkit::war3 {

std::vector<uint8_t> Head(uint8_t type) { return {0xF7, type, 0, 0}; }

// Low byte first whatever the machine's own byte order: 6112 (0x17E0) becomes E0 17.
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

// The closing zero ends the text for a reader, so `text` must hold no zero byte itself; an empty
// text is a single zero.
void PutText(std::vector<uint8_t>& packet, const std::string& text)
{
    packet.insert(packet.end(), text.begin(), text.end());
    packet.push_back(0);
}

// The packet must already hold the four head bytes and be at most 65,535 bytes long, to fit the
// field: 260 bytes (0x0104) are written as 04 01.
std::vector<uint8_t> Finish(std::vector<uint8_t> packet)
{
    packet[2] = static_cast<uint8_t>(packet.size());
    packet[3] = static_cast<uint8_t>(packet.size() >> 8);
    return packet;
}

// What the packet claims, not checked against its real size; a head cut short gives 0.
uint16_t LengthOf(const std::vector<uint8_t>& packet)
{
    return packet.size() < 4 ? 0 : static_cast<uint16_t>(packet[2] | (packet[3] << 8));
}

// Gives 0 past the end, which a caller can't tell from a stored zero. The casts come first because
// a byte promoted to int could be shifted into the sign bit.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    if (offset + 4 > bytes.size()) return 0;
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

namespace {

constexpr uint32_t kWar3PacketsProduct = 0x57335850;  // "PX3W"
constexpr uint32_t kWar3PacketsVersion = 24;
constexpr uint8_t kSlots = 12;
constexpr uint8_t kHostPlayer = 1;

// An IPv4 socket address as War3 writes it: family 2, the port in network
// byte order, the address, eight zero bytes.
void PutSockAddr(std::vector<uint8_t>& packet, uint16_t port, const std::vector<uint8_t>& address)
{
    // 2 + 2 + 4 + 8 = 16 bytes for a four-byte address. The port is written by hand because PutU16
    // would put its low byte first: 6112 goes out as 17 E0 here.
    PutU16(packet, 2);
    packet.push_back(static_cast<uint8_t>(port >> 8));
    packet.push_back(static_cast<uint8_t>(port));
    packet.insert(packet.end(), address.begin(), address.end());
    packet.insert(packet.end(), 8, 0);
}

// u16 length, u8 count, then per slot: player, download %, status (2 taken,
// 0 open), computer, team, colour, race (0x60 random, selectable), computer
// type, handicap. The length counts everything from the count byte to the
// player-slot count that the caller writes after the slots' seed and layout.
void PutSlotTable(std::vector<uint8_t>& packet, uint8_t playerNumber)
{
    // 1 count byte, 12 * 9 = 108 slot bytes, 4 of seed, 1 of layout and 1 of slot count make 115.
    // This function writes the first 109; the caller must append the other 6 in that order.
    PutU16(packet, static_cast<uint16_t>(1 + kSlots * 9 + 4 + 1 + 1));
    packet.push_back(kSlots);
    for (uint8_t slot = 0; slot < kSlots; ++slot) {
        const uint8_t player = slot == 0 ? kHostPlayer : slot == 1 ? playerNumber : 0;
        const uint8_t status = player != 0 ? 2 : 0;
        packet.insert(packet.end(), {player, 100, status, 0, static_cast<uint8_t>(slot % 2), slot, 0x60, 1, 100});
    }
}

}  // namespace

std::vector<uint8_t> JoinRequest(uint32_t hostCounter, const std::string& playerName, uint32_t entryKey)
{
    std::vector<uint8_t> packet = Head(kJoinRequest);
    PutU32(packet, hostCounter);
    PutU32(packet, entryKey);
    packet.push_back(0);
    // Low byte first, unlike the same port in the socket address at the end.
    PutU16(packet, 6112);  // the joining War3's own listen port
    PutU32(packet, 1);     // peer key
    PutText(packet, playerName);
    // Two bytes of unknown use, zero, behind their count.
    packet.insert(packet.end(), {2, 0, 0});
    PutSockAddr(packet, 6112, {127, 0, 0, 1});
    return Finish(packet);
}

std::vector<uint8_t> Search()
{
    std::vector<uint8_t> packet = Head(kSearch);
    PutU32(packet, kWar3PacketsProduct);
    PutU32(packet, kWar3PacketsVersion);
    PutU32(packet, 0);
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
    // Shares type 0x04 with JoinAccept, whose body is a slot table, so a reader has to know from
    // the connection which of the two it holds.
    std::vector<uint8_t> packet = Head(kJoinAccept);
    uint32_t bits = 0;
    // Copies the float's bits, where a cast would convert the value: 1.0f goes out as 00 00 80 3F.
    std::memcpy(&bits, &x, sizeof bits);
    PutU32(packet, bits);
    std::memcpy(&bits, &y, sizeof bits);
    PutU32(packet, bits);
    return Finish(packet);
}

std::vector<uint8_t> GameInfo(uint32_t hostCounter, const std::string& name, uint16_t port)
{
    std::vector<uint8_t> stat;
    PutU32(stat, 0x00064802);  // fast, default visibility, teams together and locked
    stat.push_back(0);
    PutU16(stat, 116);         // playable width
    PutU16(stat, 84);          // playable height
    PutU32(stat, 0x9AE2D8FD);  // map checksum
    PutText(stat, "Maps\\Download\\sample.w3x");
    PutText(stat, "Host");
    stat.push_back(0);
    const uint8_t sha1[20] = {0x6B, 0x1F, 0x03, 0xA7, 0x5C, 0x90, 0x2E, 0xD4, 0x11, 0x88,
                              0x3B, 0xC6, 0x72, 0x0D, 0xE9, 0x45, 0xF0, 0x27, 0x9A, 0x5E};  // map SHA-1
    stat.insert(stat.end(), std::begin(sha1), std::end(sha1));

    std::vector<uint8_t> packet = Head(kGameInfo);
    PutU32(packet, kWar3PacketsProduct);
    PutU32(packet, kWar3PacketsVersion);
    PutU32(packet, hostCounter);
    PutU32(packet, 0x1234);  // entry key
    PutText(packet, name);
    PutText(packet, "");     // no password
    const std::vector<uint8_t> encoded = EncodeStatString(stat);
    packet.insert(packet.end(), encoded.begin(), encoded.end());
    // Ends the encoded text, which holds no zero byte itself; sent raw, the zeros in `stat` would
    // end it early.
    packet.push_back(0);
    PutU32(packet, kSlots);  // slots total
    PutU32(packet, 1);       // game type: custom
    PutU32(packet, 1);
    PutU32(packet, kSlots - 2);  // slots open
    PutU32(packet, 0);           // seconds since creation
    PutU16(packet, port);
    return Finish(packet);
}

std::vector<uint8_t> JoinAccept(uint8_t playerNumber)
{
    std::vector<uint8_t> packet = Head(kJoinAccept);
    PutSlotTable(packet, playerNumber);
    PutU32(packet, 0xCAFE);  // random seed
    packet.push_back(0);     // layout: melee
    packet.push_back(kSlots);
    // The player number stands 17 bytes before the end: then the address.
    packet.push_back(playerNumber);
    PutSockAddr(packet, 6112, {127, 0, 0, 1});
    return Finish(packet);
}

std::vector<uint8_t> SlotInfo(uint8_t playerNumber)
{
    // The body of JoinAccept up to the slot count, without player number and address: 121 bytes
    // with the head.
    std::vector<uint8_t> packet = Head(kSlotInfo);
    PutSlotTable(packet, playerNumber);
    PutU32(packet, 0xCAFE);
    packet.push_back(0);
    packet.push_back(kSlots);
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

// A packet of nothing but its head: Simple(0x0A) gives F7 0A 04 00.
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
