#include "replay/support/HexText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quillbay::test {
namespace {

// Every byte value at every position of the wide blocks and of the tail
// that follows them, against the C library's own "%02X ".
TEST(HexTextTest, EveryByteAtEveryLengthMatchesPrintf)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<uint8_t>(i * 7 + i / 256));
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<uint8_t>(b));
    for (size_t count : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{47}, size_t{48}, bytes.size()}) {
        std::string expected;
        char group[4];
        for (size_t i = 0; i < count; ++i) {
            std::snprintf(group, sizeof group, "%02X ", bytes[i]);
            expected += group;
        }
        std::string out(count * 3 + 1, '#');
        char* end = WriteSpacedHex(out.data(), bytes.data(), count);
        EXPECT_EQ(static_cast<size_t>(end - out.data()), count * 3) << count;
        out.resize(count * 3);
        EXPECT_EQ(out, expected) << count;
    }
}

}  // namespace
}  // namespace quillbay::test
