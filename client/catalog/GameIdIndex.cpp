#include "client/catalog/GameIdIndex.h"

#include "client/catalog/GameTable.h"

#include <algorithm>

namespace korvath {

GameIdIndex& GameIdIndex::operator=(const GameIdIndex&) {
    list_ = nullptr;
    return *this;
}

qsizetype GameIdIndex::First(const OneBasedArray<GameInfo>& games, int32_t id) {
    if (!Current(games)) Build(games);
    changes_ = games.Changes();
    const auto found = first_.find(id);
    const qsizetype held = found != first_.end() ? found->second : 0;
    if (id != 0 || firstEmpty_ == 0) return held;
    return held != 0 ? std::min(held, firstEmpty_) : firstEmpty_;
}

bool GameIdIndex::Current(const OneBasedArray<GameInfo>& games) const {
    if (list_ != &games) return false;
    if (games.Changes() == changes_) return true;
    // Games got one at a time to change (a room filed, a state set) keep
    // their ids: check the one game instead of reading them all.
    const qsizetype position = games.ChangedOnlyAt(changes_);
    if (position == 0) return false;
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), position,
                                     [](const auto& entry, qsizetype p) { return entry.first < p; });
    return it != ids_.end() && it->first == position && games.at(position)->id == it->second;
}

void GameIdIndex::Build(const OneBasedArray<GameInfo>& games) {
    list_ = &games;
    first_.clear();
    ids_.clear();
    first_.reserve(static_cast<std::size_t>(games.Held().size()));
    ids_.reserve(static_cast<std::size_t>(games.Held().size()));
    firstEmpty_ = 0;
    qsizetype expected = 1;  // the next position; a held one above it leaves it empty
    for (const auto [position, game] : games.Held()) {
        if (firstEmpty_ == 0 && position > expected) firstEmpty_ = expected;
        expected = position + 1;
        first_.try_emplace(game.id, position);
        ids_.emplace_back(position, game.id);
    }
    if (firstEmpty_ == 0 && expected <= games.count()) firstEmpty_ = expected;
}

}  // namespace korvath
