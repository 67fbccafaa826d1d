#include "client/catalog/SlotBits.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// Slots put in and taken out all over a full host table, and across the
// edges of a word (64 slots) and of a summary word (4,096): the smallest
// slot held is the one a set of the same slots gives, and none once empty.
TEST(SlotBitsTest, TheFirstSlotHeldIsTheSmallestAfterAnyChange) {
    korvath::SlotBits bits;
    std::set<int32_t> held;
    EXPECT_EQ(bits.First(), -1);
    std::mt19937 random(4096);
    const int32_t edges[] = {0, 63, 64, 4095, 4096, 4097, 8191, 32766};
    for (int step = 0; step < 20000; ++step) {
        const int32_t slot = step % 3 == 0 ? edges[random() % 8] : static_cast<int32_t>(random() % 32767);
        if (random() % 2 == 0) {
            bits.Insert(slot);
            held.insert(slot);
        } else {
            bits.Erase(slot);
            held.erase(slot);
        }
        ASSERT_EQ(bits.First(), held.empty() ? -1 : *held.begin()) << "step " << step;
    }
    bits.Clear();
    EXPECT_EQ(bits.First(), -1);
    bits.Erase(40000);
    bits.Insert(4096);
    EXPECT_EQ(bits.First(), 4096) << "a slot past the last word is no member";
}

}  // namespace
