#include "replay/pack/War3PackContainer.h"
#include "replay/support/Bytes.h"
#include "replay/support/GbkText.h"
#include "replay/support/Library.h"
#include "replay/support/LogFile.h"
#include "tests/replay/common/ReplayTestSupport.h"

#include <gtest/gtest.h>

namespace quillbay::test {
namespace {

constexpr int32_t kVid = 0x01020304;

// A game-information packet: 20 bytes of head and fields, the name with its
// terminator, the rest of the information, and the recorded host's port.
std::vector<uint8_t> GameInfo(const std::string& name, const std::vector<uint8_t>& rest)
{
    std::vector<uint8_t> p = {0xF7, 0x30, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0xAA, 0xAA, 0xAA, 0xAA, 9, 10, 11, 12};
    p.insert(p.end(), name.begin(), name.end());
    p.push_back(0);
    p.insert(p.end(), rest.begin(), rest.end());
    p.push_back(0xE0);
    p.push_back(0x17);
    WriteU16(p.data() + 2, static_cast<uint16_t>(p.size()));
    return p;
}

std::vector<uint8_t> Packet(uint8_t type, size_t size)
{
    std::vector<uint8_t> p(size, 0);
    p[0] = 0xF7;
    p[1] = type;
    for (size_t i = 2; i < size; ++i) p[i] = static_cast<uint8_t>(i);
    return p;
}

void Append(PackContainer& c, uint32_t time, const std::vector<uint8_t>& payload)
{
    auto bytes = PackBytes(time, payload);
    c.AppendData(bytes.data(), static_cast<int32_t>(bytes.size()));
}

TEST(War3PackContainerTest, GameInfoIsRewrittenForTheLocalHost)
{
    War3PackContainer c(kVid, 6001);
    c.SetTitle("abcd");
    Append(c, 50, GameInfo("Recorded Host Game", {0x21, 0x22, 0x23}));
    ASSERT_EQ(c.StoredCount(), 1u);
    EXPECT_EQ(c.GameInfoIndex(), 0);

    std::vector<uint8_t> expected = {0xF7, 0x30, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0x04, 0x03, 0x02, 0x01, 9, 10, 11, 12};
    const std::string name = "|CFF00FF00abcd|R";
    expected.insert(expected.end(), name.begin(), name.end());
    expected.insert(expected.end(), {0x00, 0x21, 0x22, 0x23, 0x71, 0x17});
    WriteU16(expected.data() + 2, static_cast<uint16_t>(expected.size()));
    const PackRef pack = c.GetPack(0);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->payload, expected);
    EXPECT_EQ(pack->size, expected.size());
    EXPECT_EQ(pack->time, 50u);
}

TEST(War3PackContainerTest, GameNameIsCutByWeight)
{
    const std::string gbk2 = "\xBE\xAB";  // one double-byte character
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        std::string title;
        std::string name;
    };
    const Case cases[] = {
        {"abcd", "abcd"},
        {std::string(19, 'a'), std::string(19, 'a')},
        {std::string(20, 'a'), std::string(16, 'a') + "..."},
        {repeat(gbk2, 6), repeat(gbk2, 6)},
        {repeat(gbk2, 7), repeat(gbk2, 5) + "..."},
        {std::string(14, 'a') + repeat(gbk2, 3), std::string(14, 'a') + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(War3PackContainer::GameName(c.title), c.name) << GbkToUtf8(c.title);

    War3PackContainer untitled(kVid, 6001);
    Append(untitled, 1, GameInfo("x", {}));
    const std::vector<uint8_t> payload = untitled.GetPack(0)->payload;
    const std::string rewritten(payload.begin() + 20, payload.end() - 3);
    EXPECT_EQ(rewritten, "|CFF00FF00精彩赛事直播|R");
}

TEST(War3PackContainerTest, FilterKeepsDropsAndRemembers)
{
    War3PackContainer c(kVid, 6001);
    auto join = Packet(0x04, 30);
    join[30 - 17] = 3;
    auto laterJoin = Packet(0x04, 30);
    laterJoin[30 - 17] = 9;
    std::vector<std::vector<uint8_t>> stream = {
        {0xF7},           // no type: kept
        Packet(0x04, 16), // too short for a player number
        join,
        Packet(0x34, 8), Packet(0x35, 8), Packet(0x36, 8), Packet(0x37, 8),
        Packet(0x0C, 8),
        laterJoin,
        Packet(0x30, 19),  // too short to rewrite: kept as it came
    };
    std::vector<uint8_t> chunk;
    for (uint32_t i = 0; i < stream.size(); ++i) {
        auto bytes = PackBytes(i, stream[i]);
        chunk.insert(chunk.end(), bytes.begin(), bytes.end());
    }
    c.AppendData(chunk.data(), static_cast<int32_t>(chunk.size()));
    EXPECT_EQ(c.ParsedCount(), 10u);
    ASSERT_EQ(c.StoredCount(), 6u);
    EXPECT_EQ(c.PlayerNumber(), 3);
    EXPECT_EQ(c.JoinAcceptIndex(), 4);
    EXPECT_EQ(c.GameInfoIndex(), 5);
    EXPECT_EQ(c.GetPack(3)->payload[1], 0x0C);
    EXPECT_EQ(c.GetPack(5)->payload, Packet(0x30, 19));
}

TEST(War3PackContainerTest, GameInfoWhoseRewriteWouldNotFitIsKept)
{
    War3PackContainer c(kVid, 6001);
    c.SetTitle(std::string(30, 'a'));
    // The largest payload with an empty name: any name makes it longer.
    const auto info = GameInfo("", std::vector<uint8_t>(PackContainer::kMaxPayload - 23, 1));
    ASSERT_EQ(info.size(), PackContainer::kMaxPayload);
    Append(c, 1, info);
    ASSERT_EQ(c.StoredCount(), 1u);
    EXPECT_EQ(c.GetPack(0)->payload, info);

    War3PackContainer fits(kVid, 6001);
    fits.SetTitle("ab");
    // No terminator after the name: the old name runs to the end.
    auto small = GameInfo("", {});
    small.resize(24, 'n');
    small[20] = 'n';
    Append(fits, 1, small);
    const std::vector<uint8_t> p = fits.GetPack(0)->payload;
    // The name replaces the whole unterminated rest, so nothing follows it.
    EXPECT_EQ(std::string(p.begin() + 20, p.end()), "|CFF00FF00ab|R");
    EXPECT_EQ(ReadU32(p.data() + 12), static_cast<uint32_t>(kVid));
    EXPECT_EQ(ReadU16(p.data() + 2), 20 + 14);
}

}  // namespace
}  // namespace quillbay::test
