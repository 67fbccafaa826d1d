#pragma once

#include "launch/core/MirrorEntry.h"

#include <functional>
#include <initializer_list>
#include <map>

namespace launcher {

// The patch offer's sources by position, 0 for the reply's "d1". A reply
// states how many positions there are and names some of them: only those it
// names, and those a transfer has used, are held. Any other position reads as
// a source without an address, not tried yet, and costs nothing, so that a
// stated count far beyond the sources named makes no work.
class PatchSourceTable {
public:
    using Wanted = std::function<bool(const MirrorEntry&)>;

    PatchSourceTable() = default;
    // Positions 0, 1, … holding `sources` in order.
    PatchSourceTable(std::initializer_list<MirrorEntry> sources);

    // The source at `position`.
    MirrorEntry value(int position) const;
    // The source at `position`, held from now on.
    MirrorEntry& operator[](int position);
    void clear() { held_.clear(); }
    // The positions held, in order.
    const std::map<int, MirrorEntry>& Held() const { return held_; }

    // The first position from `from` on, going round below `count`, whose
    // source `wanted` takes; -1 when none does.
    int FindFrom(int from, int count, const Wanted& wanted) const;
    // The last position below `count` whose source `wanted` takes; -1 when
    // none does.
    int FindLast(int count, const Wanted& wanted) const;

private:
    std::map<int, MirrorEntry> held_;
};

}  // namespace launcher
