#pragma once

#include "client/catalog/cls_room.h"

#include <QHash>
#include <cstdint>

namespace korvath {

// The previous stage of every activity the catalogue's chains name, read
// once from the chains: an activity file links each of its rooms here
// instead of walking every chain per room.
class ActivityChainLinks {
public:
    // From the catalogue's chains (ActIdLists) as they stand.
    ActivityChainLinks();

    // Links the room to the previous stage of its activity (0 for a first
    // stage); the last chain naming the id decides, at the id's first place
    // in it. A room without activity, or whose activity is in no chain,
    // keeps its link.
    void Link(cls_room& room) const;

private:
    struct Previous {
        int16_t stage = 0;   // the previous stage's activity id, 0 for a first stage
        int32_t chain = 0;   // the chain (1 …) that gave it
    };
    QHash<int32_t, Previous> previous_;  // by activity id
};

}  // namespace korvath
