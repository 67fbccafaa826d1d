#pragma once

#include <QHash>
#include <cstdint>

namespace korvath {

struct GameInfo;

// The position of each map-group id's first group in a game, so that every
// room of a large catalogue finds its group without a walk of the groups.
class MapGroupPositions {
public:
    explicit MapGroupPositions(const GameInfo& game);

    // The 1-based position of the first group whose id is `id`; 0 when none.
    int16_t Of(int16_t id) const { return positions_.value(id, 0); }

private:
    QHash<int16_t, int16_t> positions_;
};

}  // namespace korvath
