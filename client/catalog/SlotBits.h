#pragma once

#include <cstdint>
#include <vector>

namespace korvath {

// A set of slot numbers kept as bits, with a summary bit per word that says
// whether the word holds any; so adding and removing a slot touch two
// words, and the smallest slot is found by reading one summary word per
// 4,096 slots (eight for a full host table) and the word it names.
class SlotBits {
public:
    void Insert(int32_t slot);
    void Erase(int32_t slot);
    // The smallest slot held; -1 when none is.
    int32_t First() const;
    void Clear();

private:
    std::vector<uint64_t> words_;
    std::vector<uint64_t> summary_;  // bit w: words_[w] is not 0
};

}  // namespace korvath
