/*
 * Holds entries sparsely by position, a position not held standing for a default entry. Both
 * searches therefore first ask whether `wanted` accepts a default entry. If it does, gaps match
 * too and positions are walked one by one; if not, only held entries are visited, however large
 * `count` is.
 */
#include "launch/core/PatchSourceTable.h"

#include <iterator>

namespace launcher {

PatchSourceTable::PatchSourceTable(std::initializer_list<MirrorEntry> sources) {
    int position = 0;
    for (const MirrorEntry& source : sources) held_.emplace(position++, source);
}

MirrorEntry PatchSourceTable::value(int position) const {
    const auto held = held_.find(position);
    return held == held_.end() ? MirrorEntry{} : held->second;
}

// Unlike value(), this adds a default entry at a position not held.
MirrorEntry& PatchSourceTable::operator[](int position) { return held_[position]; }

int PatchSourceTable::FindFrom(int from, int count, const Wanted& wanted) const {
    if (count <= 0 || from < 0 || from >= count) return -1;
    if (wanted(MirrorEntry{})) {
        // The first position not held ends the walk: it passes no more
        // positions than are held.
        for (int step = 0; step < count; ++step) {
            // Wraps past the end: from 3 with a count of 5 gives 3, 4, 0, 1, 2.
            const int position = (from + step) % count;
            const auto held = held_.find(position);
            if (held == held_.end() || wanted(held->second)) return position;
        }
        return -1;
    }
    for (auto held = held_.lower_bound(from); held != held_.end() && held->first < count; ++held) {
        if (wanted(held->second)) return held->first;
    }
    // The wrapped part, positions below `from`.
    for (auto held = held_.begin(); held != held_.end() && held->first < from; ++held) {
        if (wanted(held->second)) return held->first;
    }
    return -1;
}

int PatchSourceTable::FindLast(int count, const Wanted& wanted) const {
    if (wanted(MirrorEntry{})) {
        for (int position = count - 1; position >= 0; --position) {
            const auto held = held_.find(position);
            if (held == held_.end() || wanted(held->second)) return position;
        }
        return -1;
    }
    // Starts at the last entry below `count`: with 0, 2 and 7 held and a count of 5, that is 2.
    for (auto held = std::make_reverse_iterator(held_.lower_bound(count)); held != held_.rend(); ++held) {
        if (held->first >= 0 && wanted(held->second)) return held->first;
    }
    return -1;
}

}  // namespace launcher
