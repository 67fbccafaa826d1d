#include "client/catalog/MapGroupPositions.h"

#include "client/catalog/GameTable.h"

#include <algorithm>

namespace korvath {

MapGroupPositions::MapGroupPositions(const GameInfo& game) {
    const int32_t count = std::min<int32_t>(game.mapGroupCount, static_cast<int32_t>(game.mapGroups.count()));
    positions_.reserve(count);
    for (int32_t g = 1; g <= count; ++g) {
        const int16_t id = game.mapGroups.at(g)->id;
        if (!positions_.contains(id)) positions_.insert(id, static_cast<int16_t>(g));
    }
}

}  // namespace korvath
