#include "platform/mpq/MpqStatedBytes.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr uint64_t kRatio = MpqStatedBytes::kHonestRatio;
constexpr uint64_t kLeast = MpqStatedBytes::kLeastFileBytes;

// A byte of the archive holds its share once, however many blocks reach it,
// and only where the archive file has it; each block's own entry holds a
// file's least, and a name states at least that. A further name of a block
// states all it names beyond; the first names of blocks state beyond only
// what they state together past what their stored bytes hold.
TEST(MpqStatedBytesTest, WhatNamesStateBeyondTheirStoredBytes) {
    constexpr uint64_t kArchive = 100000;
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
        uint64_t beyond;
    } cases[] = {
        {"two files apart", {{0, 3000, 100, 1000}, {1, 2500, 2000, 500}}, 5500, 1500, 0},
        {"a file under two names", {{0, 3000, 100, 1000}, {0, 3000, 100, 1000}}, 6000, 1000, 3000},
        {"a file inflating past the ratio", {{0, 9000, 100, 1000}}, 9000, 1000, 9000 - kRatio * 1000 - kLeast},
        {"the room another leaves", {{0, 9000, 100, 1000}, {1, 2048, 2000, 1000}}, 11048, 2000, 0},
        {"two blocks of the same bytes", {{0, 5000, 100, 1000}, {1, 5000, 100, 1000}}, 10000, 1000,
         10000 - kRatio * 1000 - 2 * kLeast},
        {"two blocks overlapping", {{0, 3000, 100, 1000}, {1, 3000, 600, 1000}}, 6000, 1500, 0},
        {"a block running past the file", {{0, 5000, kArchive - 10, 1000}}, 5000, 10, 5000 - kRatio * 10 - kLeast},
        {"a block past the file", {{0, 5000, kArchive + 10, 1000}}, 5000, 0, 5000 - kLeast},
        {"small files state the least", {{0, 1, 100, 1}, {1, 0, 101, 0}, {1, 0, 101, 0}}, 3 * kLeast, 1, kLeast},
    };
    for (const auto& c : cases) {
        MpqStatedBytes statement(kArchive);
        for (const Name& name : c.names) statement.Add(name.block, name.fullSize, name.at, name.stored);
        EXPECT_EQ(statement.Stated(), c.stated) << c.name;
        EXPECT_EQ(statement.Stored(), c.stored) << c.name;
        EXPECT_EQ(statement.StatedBeyond(), c.beyond) << c.name;
    }
}

// At the most names may state beyond what they store a statement is within;
// a byte more is beyond.
TEST(MpqStatedBytesTest, AByteMoreThanTheMostIsBeyond) {
    for (const uint64_t more : {uint64_t{0}, uint64_t{1}}) {
        MpqStatedBytes statement(1 << 20);
        statement.Add(0, static_cast<uint32_t>(kRatio * 1000 + kLeast + MpqStatedBytes::kMostBeyond + more), 0, 1000);
        EXPECT_EQ(statement.StatedBeyond(), MpqStatedBytes::kMostBeyond + more);
        EXPECT_EQ(statement.Beyond(), more == 1);
    }
}

}  // namespace
}  // namespace platform
