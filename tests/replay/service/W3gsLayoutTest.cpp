#include "testkit/war3/SampleReplay.h"
#include "testkit/war3/W3gsLayouts.h"
#include "testkit/war3/War3Packets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace quillbay::test {
namespace {

namespace war3 = testkit::war3;
using Bytes = std::vector<uint8_t>;

// What the stand-in War3 sends, what the sample recordings hold and what
// the LAN host builds itself all fit the table.
TEST(W3gsLayoutTest, EveryPacketTheStandInsAndTheHostBuildFits)
{
    std::vector<Bytes> packets = {
        war3::Search(),
        war3::JoinRequest(7, "Watcher", 0x1234),
        war3::MapSize(1, 123456),
        war3::MapSize(1, 0),
        war3::SelfLoaded(),
        war3::LeaveRequest(),
        // The LAN host's own: announcement, cancel, leave acknowledgement, game over.
        {0xF7, 0x31, 0x10, 0x00, 'P', 'X', '3', 'W', 0x18, 0, 0, 0, 0x01, 0, 0, 0},
        {0xF7, 0x33, 0x08, 0x00, 5, 0, 0, 0},
        {0xF7, 0x1B, 0x04, 0x00},
        {0xF7, 0x07, 0x09, 0x00, 0x04, 0x07, 0x00, 0x00, 0x00},
    };
    for (const testkit::RecordedPack& pack : testkit::SampleReplay({.playerNumber = 4})) packets.push_back(pack.payload);
    for (const Bytes& packet : packets) EXPECT_EQ(war3::CheckW3gsLayout(packet), "") << int(packet.at(1));
}

TEST(W3gsLayoutTest, StatStringEncodingHasNoEvenByteAndDecodesBack)
{
    // Written out: mask 0b101 (byte 1 odd), then 02+1, 03, 00+1.
    EXPECT_EQ(war3::EncodeStatString({0x02, 0x03, 0x00}), (Bytes{0x05, 0x03, 0x03, 0x01}));
    Bytes every;
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<uint8_t>(b));
    const Bytes encoded = war3::EncodeStatString(every);
    EXPECT_EQ(encoded.size(), 256u + (256 + 6) / 7);
    for (uint8_t b : encoded) EXPECT_EQ(b % 2, 1) << int(b);
    Bytes decoded;
    ASSERT_TRUE(war3::DecodeStatString(encoded, decoded));
    EXPECT_EQ(decoded, every);
    EXPECT_FALSE(war3::DecodeStatString({0x05, 0x02}, decoded)) << "an even byte";
    EXPECT_FALSE(war3::DecodeStatString({0x04, 0x03}, decoded)) << "a mask without bit 0";
    EXPECT_FALSE(war3::DecodeStatString({0x0F, 0x03}, decoded)) << "mask bits past the group";
}

struct Fault {
    const char* name;
    Bytes packet;
    // Spoils one field of a packet that fits; none: the packet is bad as given.
    std::function<void(Bytes&)> spoil;
    const char* expected;  // part of the report
};

// Rewrites the length field, so that only the spoiled field is wrong.
void Refinish(Bytes& packet)
{
    packet[2] = static_cast<uint8_t>(packet.size());
    packet[3] = static_cast<uint8_t>(packet.size() >> 8);
}

// Cuts the last `n` decoded bytes off a game information packet's stat string
// and encodes the rest back in place.
std::function<void(Bytes&)> DropStatTail(size_t n)
{
    return [n](Bytes& p) {
        constexpr size_t kStatAt = 35;
        const auto end = std::find(p.begin() + kStatAt, p.end(), 0);
        Bytes raw;
        ASSERT_TRUE(war3::DecodeStatString(Bytes(p.begin() + kStatAt, end), raw));
        raw.resize(raw.size() - n);
        const Bytes encoded = war3::EncodeStatString(raw);
        p.erase(p.begin() + kStatAt, end);
        p.insert(p.begin() + kStatAt, encoded.begin(), encoded.end());
    };
}

// One bad field fails the packet, and the report names it.
TEST(W3gsLayoutTest, OneBadFieldFailsThePacket)
{
    const Bytes info = war3::GameInfo(1, "recorded game", 6112);  // name at 20..32, password at 34, stat from 35
    const Bytes join = war3::JoinRequest(7, "Watcher");           // name at 19
    const Bytes accept = war3::JoinAccept(4);                     // slot 0 from 7
    const auto set = [](size_t at, uint8_t value) { return [=](Bytes& p) { p.at(at) = value; }; };
    const auto fromEnd = [](size_t back, uint8_t value) { return [=](Bytes& p) { p.at(p.size() - back) = value; }; };
    const Fault faults[] = {
        {"head byte", info, set(0, 0xF6), "byte 0"},
        {"head length", info, set(2, 0), "head: length"},
        {"unknown type", Bytes{0xF7, 0x99, 0x04, 0x00}, nullptr, "no layout"},
        {"trailing byte", war3::SlotInfo(2), [](Bytes& p) { p.push_back(0); }, "after the last field"},
        {"product", info, set(4, 'Q'), "'product'"},
        {"version", info, set(8, 23), "'version'"},
        {"password", info, set(34, 'x'), "'game password'"},
        {"stat byte even", info, set(36, 0x02), "not a valid encoding"},
        {"stat null byte", info, set(40, 0x03), "'stat null byte'"},
        {"slots total", info, fromEnd(22, 0), "'slots total'"},
        {"unknown one", info, fromEnd(14, 2), "'unknown (1)'"},
        {"stat string cut", info, [](Bytes& p) { p.resize(40); }, "no terminating zero"},
        {"search version", war3::Search(), set(8, 26), "'version'"},
        {"join unknown byte", join, set(12, 1), "'unknown byte'"},
        {"join empty name", join, set(19, 0), "'player name'"},
        {"join family", join, fromEnd(16, 3), "'internal address'"},
        {"slot table length", accept, set(4, 0x70), "'slot table'"},
        // The shapes these packets had before: a slot table length that left out
        // the seed, layout and player-slot count, a u32 zero where a join request
        // counts its two unknown bytes, a stat string without the map's SHA-1.
        {"slot table length 1 + 9n", war3::SlotInfo(2), set(4, 1 + 12 * 9), "'slot table'"},
        {"join unknown as u32", join, [](Bytes& p) { p.at(27) = 0; p.insert(p.begin() + 28, 0); }, "'unknown byte count'"},
        {"join second unknown byte", join, set(29, 1), "'unknown byte 2'"},
        {"stat string without SHA-1", info, DropStatTail(20), "'map SHA-1'"},
        {"slot status", accept, set(9, 7), "slot status"},
        {"slot handicap", accept, set(15, 55), "slot handicap"},
        {"player number", accept, fromEnd(17, 0), "'player number'"},
        {"address zeros", accept, fromEnd(1, 1), "'external address'"},
        {"player left reason", Bytes{0xF7, 0x07, 0x09, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00}, nullptr, "'reason'"},
        {"map size flag", war3::MapSize(2, 1), nullptr, "'size flag'"},
        {"action block", Bytes{0xF7, 0x0C, 0x0B, 0x00, 100, 0, 0xAA, 0xBB, 1, 5, 0}, nullptr, "action block"},
        {"map check hash", war3::MapCheck("Maps\\x.w3x"), [](Bytes& p) { p.pop_back(); }, "'map hash'"},
    };
    for (const Fault& fault : faults) {
        Bytes packet = fault.packet;
        if (fault.spoil) {
            ASSERT_EQ(war3::CheckW3gsLayout(packet), "") << fault.name << ": the unspoiled packet";
            fault.spoil(packet);
            if (std::string(fault.name).rfind("head", 0) != 0) Refinish(packet);
        }
        const std::string report = war3::CheckW3gsLayout(packet);
        EXPECT_NE(report.find(fault.expected), std::string::npos) << fault.name << ": " << report;
    }
}

}  // namespace
}  // namespace quillbay::test
