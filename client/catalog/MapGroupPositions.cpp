/*
 * Builds the id-to-position index of a game's map groups: it collects an (id, position) pair for
 * each held group within the count and one for the first empty position, then fills a table or a
 * hash, depending on how widely the ids spread.
 */
#include "client/catalog/MapGroupPositions.h"

#include "client/catalog/GameTable.h"

#include <algorithm>
#include <utility>

namespace korvath {

MapGroupPositions::MapGroupPositions(const GameInfo& game) {
    const OneBasedArray<MapGroup>& groups = game.mapGroups;
    const qsizetype count = std::min<qsizetype>(game.mapGroupCount, groups.count());
    if (count < 1) return;
    // The groups the list holds, and the first position it keeps no record
    // for, if any: an empty group, whose id is 0.
    std::vector<std::pair<int16_t, int16_t>> candidates;  // (id, position)
    qsizetype firstWithout = 0;
    qsizetype i = 0;
    for (const auto& [position, group] : groups.Held()) {
        if (position > count) break;
        // With groups held at 1, 2 and 4, i is 2 on reaching position 4, so 3 is the first gap.
        if (firstWithout == 0 && position != i + 1) firstWithout = i + 1;
        candidates.emplace_back(group.id, static_cast<int16_t>(position));
        ++i;
    }
    if (firstWithout == 0 && static_cast<qsizetype>(candidates.size()) < count) {
        firstWithout = static_cast<qsizetype>(candidates.size()) + 1;
    }
    // This also leaves candidates non-empty, which the dereferences of lowest and highest need.
    if (firstWithout != 0) candidates.emplace_back(int16_t{0}, static_cast<int16_t>(firstWithout));
    const auto [lowest, highest] = std::minmax_element(
        candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    lowest_ = lowest->first;
    const auto size = static_cast<int32_t>(candidates.size());
    // Each id keeps its first (lowest) position.
    if (highest->first - lowest_ < 2 * size + 64) {
        // Ten candidates allow a spread below 84: lowest id 1 and highest 84 get a table, 1 and 85
        // the hash.
        byOffset_.assign(static_cast<std::size_t>(highest->first - lowest_ + 1), 0);
        for (const auto& [id, position] : candidates) {
            int16_t& slot = byOffset_[static_cast<std::size_t>(id - lowest_)];
            // The empty group comes last in candidates but may lie before a held group of id 0,
            // hence the comparison.
            if (slot == 0 || position < slot) slot = position;
        }
        return;
    }
    byId_.reserve(size);
    for (const auto& [id, position] : candidates) {
        const auto found = byId_.constFind(id);
        if (found == byId_.constEnd() || position < *found) byId_.insert(id, position);
    }
}

}  // namespace korvath
