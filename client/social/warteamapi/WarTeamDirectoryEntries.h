#pragma once

#include "client/social/warteamapi/WarTeamInfo.h"

#include <map>

namespace korvath {

// The war-team directory as the pages received fill it: positions 1 …
// count(), page p's entries from (p - 1) x 8 + 1 on. Positions no page
// filled read as empty entries and hold nothing, so a page far down the
// directory costs the entries it carries, not its position.
class WarTeamDirectoryEntries {
public:
    int count() const { return count_; }
    // Entry `position`: an empty entry where no page filled it, none outside 1 … count().
    const WarTeamInfo* at(int position) const;
    // Positions 1 … count from now on, unless the directory reaches further already.
    void Grow(int count);
    // Entry `position` (1 … count()) becomes `entry`.
    void Put(int position, WarTeamInfo entry);
    void clear();

private:
    int count_ = 0;
    std::map<int, WarTeamInfo> held_;
};

}  // namespace korvath
