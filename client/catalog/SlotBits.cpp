/*
 * Keeps two levels of bits in step: a summary bit is set exactly while its word is not 0. Insert
 * and Erase uphold that rule, and First relies on it to go straight to a word that holds a slot.
 */
#include "client/catalog/SlotBits.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace korvath {

// `slot` must be 0 or more: a negative one would turn into a huge word index.
void SlotBits::Insert(int32_t slot) {
    const auto word = static_cast<size_t>(slot) / 64;
    if (word >= words_.size()) {
        words_.resize(word + 1);
        summary_.resize(word / 64 + 1);
    }
    words_[word] |= uint64_t{1} << (slot % 64);
    summary_[word / 64] |= uint64_t{1} << (word % 64);
}

void SlotBits::Erase(int32_t slot) {
    const auto word = static_cast<size_t>(slot) / 64;
    if (word >= words_.size()) return;
    words_[word] &= ~(uint64_t{1} << (slot % 64));
    // The summary bit goes only with the last slot of its word; the word's other slots must stay
    // findable.
    if (words_[word] == 0) summary_[word / 64] &= ~(uint64_t{1} << (word % 64));
}

int32_t SlotBits::First() const {
    const auto group = std::find_if(summary_.begin(), summary_.end(), [](uint64_t bits) { return bits != 0; });
    if (group == summary_.end()) return -1;
    // Slot 4170 is bit 10 of word 65, which is bit 1 of summary word 1: 1 * 64 + 1 gives 65, then
    // 65 * 64 + 10 gives 4170.
    const auto word = static_cast<size_t>(group - summary_.begin()) * 64 + static_cast<size_t>(std::countr_zero(*group));
    return static_cast<int32_t>(word * 64 + static_cast<size_t>(std::countr_zero(words_[word])));
}

void SlotBits::Clear() {
    std::fill(words_.begin(), words_.end(), 0);
    std::fill(summary_.begin(), summary_.end(), 0);
}

}  // namespace korvath
