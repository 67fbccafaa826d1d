#include "client/catalog/ActivityChainLinks.h"

#include "client/catalog/GameTable.h"

namespace korvath {

ActivityChainLinks::ActivityChainLinks() {
    // The chains the catalogue holds, each id at its first place in its chain
    // (a later chain overrides an earlier one); an empty place of a chain
    // reads 0, which names no activity.
    int32_t chainNumber = 0;
    for (const ActIdList& chain : Catalog().ActIdLists) {
        ++chainNumber;
        qsizetype before = 0;  // the position of the id before, 0 at the start
        int16_t beforeId = 0;
        for (const auto [position, id] : chain.ids.Held()) {
            if (id > 0) {
                Previous& link = previous_[id];
                if (link.chain != chainNumber) link = {position - 1 == before ? beforeId : int16_t{0}, chainNumber};
            }
            before = position;
            beforeId = id;
        }
    }
}

void ActivityChainLinks::Link(cls_room& room) const {
    if (room.actIdx <= 0) return;
    const auto it = previous_.constFind(room.actIdx);
    if (it != previous_.cend()) room.frontActIdx = it->stage;
}

}  // namespace korvath
