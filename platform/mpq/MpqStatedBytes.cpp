/*
 * Adding a name only updates running sums and notes its block's byte range; overlaps are merged
 * when the stored total is asked for.
 */
#include "platform/mpq/MpqStatedBytes.h"

#include <algorithm>

namespace platform {

void MpqStatedBytes::Add(uint32_t block, uint32_t fullSize, uint64_t at, uint32_t storedSize) {
    const uint64_t states = std::max<uint64_t>(fullSize, kLeastFileBytes);
    stated_ += states;
    if (!blocks_.insert(block).second) {
        again_ += states;
        return;
    }
    // Clamping both ends leaves an empty range, which is dropped, for a block past the archive's
    // end or a sum that wraps.
    const uint64_t from = std::min(at, archiveBytes_);
    const uint64_t to = std::min(at + storedSize, archiveBytes_);
    if (from < to) ranges_.emplace_back(from, to);
}

uint64_t MpqStatedBytes::Stored() const {
    std::vector<std::pair<uint64_t, uint64_t>> ranges = ranges_;
    std::sort(ranges.begin(), ranges.end());
    uint64_t stored = 0;
    uint64_t reached = 0;
    for (const auto& [from, to] : ranges) {
        // Sorted starts let one pass skip covered bytes: 0-100 then 50-120 adds 100 + 20.
        const uint64_t start = std::max(from, reached);
        if (to > start) stored += to - start;
        reached = std::max(reached, to);
    }
    return stored;
}

uint64_t MpqStatedBytes::StatedBeyond() const {
    const uint64_t held = kHonestRatio * Stored() + kLeastFileBytes * blocks_.size();
    const uint64_t first = stated_ - again_;
    // The comparison keeps the unsigned difference from wrapping; one block stating 10000 from
    // 1000 stored gives 10000 - (4000 + 2048) = 3952.
    return again_ + (first > held ? first - held : 0);
}

}  // namespace platform
