#include "platform/mpq/MpqStatedBytes.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A byte of the archive holds its share once, however many blocks or names
// reach it, and only where the archive file has it; each block's own entry
// holds a file's least, and a name states at least that.
TEST(MpqStatedBytesTest, StoredBytesCountOnceAndOnlyWhereTheArchiveHasThem) {
    constexpr uint64_t kArchive = 100000;
    constexpr uint64_t kLeast = MpqStatedBytes::kLeastFileBytes;
    struct Name {
        uint32_t block;
        uint32_t fullSize;
        uint64_t at;
        uint32_t stored;
    };
    const struct {
        const char* name;
        std::vector<Name> names;
        uint64_t stated;
        uint64_t stored;
        uint64_t blocks;
    } cases[] = {
        {"two files apart", {{0, 5000, 100, 1000}, {1, 3000, 2000, 500}}, 8000, 1500, 2},
        {"a file under two names", {{0, 5000, 100, 1000}, {0, 5000, 100, 1000}}, 10000, 1000, 1},
        {"two blocks of the same bytes", {{0, 5000, 100, 1000}, {1, 5000, 100, 1000}}, 10000, 1000, 2},
        {"two blocks overlapping", {{0, 5000, 100, 1000}, {1, 5000, 600, 1000}}, 10000, 1500, 2},
        {"a block inside another", {{0, 5000, 100, 1000}, {1, 5000, 200, 10}}, 10000, 1000, 2},
        {"a block running past the file", {{0, 5000, kArchive - 10, 1000}}, 5000, 10, 1},
        {"a block past the file", {{0, 5000, kArchive + 10, 1000}}, 5000, 0, 1},
        {"small files state the least", {{0, 1, 100, 1}, {1, 0, 101, 0}}, 2 * kLeast, 1, 2},
    };
    for (const auto& c : cases) {
        MpqStatedBytes statement(kArchive);
        for (const Name& name : c.names) statement.Add(name.block, name.fullSize, name.at, name.stored);
        EXPECT_EQ(statement.Stated(), c.stated) << c.name;
        EXPECT_EQ(statement.Stored(), c.stored) << c.name;
        EXPECT_EQ(statement.Most(), MpqStatedBytes::kHonestRatio * c.stored + kLeast * c.blocks + MpqStatedBytes::kMostBeyond)
            << c.name;
    }
}

// At the most it may state a statement is within; a byte more is beyond.
TEST(MpqStatedBytesTest, AByteMoreThanTheMostIsBeyond) {
    MpqStatedBytes atTheEdge(1 << 20);
    atTheEdge.Add(0, static_cast<uint32_t>(8 * 1000 + MpqStatedBytes::kLeastFileBytes + MpqStatedBytes::kMostBeyond), 0, 1000);
    EXPECT_EQ(atTheEdge.Stated(), atTheEdge.Most());
    EXPECT_FALSE(atTheEdge.Beyond());
    MpqStatedBytes beyond(1 << 20);
    beyond.Add(0, static_cast<uint32_t>(atTheEdge.Most() + 1), 0, 1000);
    EXPECT_TRUE(beyond.Beyond());
}

}  // namespace
}  // namespace platform
