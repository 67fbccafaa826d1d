#pragma once

#include <QHash>
#include <cstdint>
#include <vector>

namespace korvath {

struct GameInfo;

// The position of each map-group id's first group in a game, so that every
// room of a large catalogue finds its group without a walk of the groups.
class MapGroupPositions {
public:
    explicit MapGroupPositions(const GameInfo& game);

    // The 1-based position of the first group whose id is `id`; 0 when none.
    int16_t Of(int16_t id) const {
        if (byOffset_.empty()) return byId_.value(id, 0);
        const int32_t offset = int32_t{id} - lowest_;
        return offset >= 0 && offset < static_cast<int32_t>(byOffset_.size()) ? byOffset_[offset] : 0;
    }

private:
    // Ids close together (as most files number their groups) index a table
    // from the lowest id, found without hashing; ids spread wider than the
    // groups they hold go to a hash, so that the table never outgrows them.
    int32_t lowest_ = 0;
    std::vector<int16_t> byOffset_;
    QHash<int16_t, int16_t> byId_;
};

}  // namespace korvath
