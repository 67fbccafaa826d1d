#include "client/social/warteamapi/WarTeamDirectoryEntries.h"

#include <algorithm>

namespace korvath {

const WarTeamInfo* WarTeamDirectoryEntries::at(int position) const {
    if (position < 1 || position > count_) return nullptr;
    static const WarTeamInfo empty;
    const auto found = held_.find(position);
    return found == held_.end() ? &empty : &found->second;
}

void WarTeamDirectoryEntries::Grow(int count) { count_ = std::max(count_, count); }

void WarTeamDirectoryEntries::Put(int position, WarTeamInfo entry) {
    if (position >= 1 && position <= count_) held_.insert_or_assign(position, std::move(entry));
}

void WarTeamDirectoryEntries::clear() {
    count_ = 0;
    held_.clear();
}

}  // namespace korvath
