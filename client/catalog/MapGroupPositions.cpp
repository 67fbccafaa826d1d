#include "client/catalog/MapGroupPositions.h"

#include "client/catalog/GameTable.h"

#include <algorithm>

namespace korvath {

MapGroupPositions::MapGroupPositions(const GameInfo& game) {
    const int32_t count = std::min<int32_t>(game.mapGroupCount, static_cast<int32_t>(game.mapGroups.count()));
    if (count < 1) return;
    int32_t highest = game.mapGroups.at(1)->id;
    lowest_ = highest;
    for (int32_t g = 2; g <= count; ++g) {
        lowest_ = std::min<int32_t>(lowest_, game.mapGroups.at(g)->id);
        highest = std::max<int32_t>(highest, game.mapGroups.at(g)->id);
    }
    if (highest - lowest_ < 2 * count + 64) {
        byOffset_.assign(static_cast<std::size_t>(highest - lowest_ + 1), 0);
        for (int32_t g = 1; g <= count; ++g) {
            int16_t& position = byOffset_[static_cast<std::size_t>(game.mapGroups.at(g)->id - lowest_)];
            if (position == 0) position = static_cast<int16_t>(g);
        }
        return;
    }
    byId_.reserve(count);
    for (int32_t g = 1; g <= count; ++g) {
        const int16_t id = game.mapGroups.at(g)->id;
        if (!byId_.contains(id)) byId_.insert(id, static_cast<int16_t>(g));
    }
}

}  // namespace korvath
