#pragma once

#include <QtGlobal>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvath {

template <typename T>
class OneBasedArray;
struct GameInfo;

// The position of the first game of each id in a game list, so that a
// look-up by id costs one game whatever the list's size. It is built from
// the list when first asked and again whenever the list counts a change
// since, unless every change since got one game whose id still reads as
// the index holds it. A copy indexes nothing until asked.
class GameIdIndex {
public:
    GameIdIndex() = default;
    GameIdIndex(const GameIdIndex&) {}
    GameIdIndex& operator=(const GameIdIndex&);

    // The first position of `games` whose game has the id, reading a
    // position without a record as an empty game, of id 0; 0 when none.
    qsizetype First(const OneBasedArray<GameInfo>& games, int32_t id);

private:
    bool Current(const OneBasedArray<GameInfo>& games) const;
    void Build(const OneBasedArray<GameInfo>& games);

    const OneBasedArray<GameInfo>* list_ = nullptr;  // none until built
    quint64 changes_ = 0;                           // the list's count of changes when last checked
    std::unordered_map<int32_t, qsizetype> first_;  // id → first position holding it
    std::vector<std::pair<qsizetype, int32_t>> ids_;  // each held position with its id, ascending
    qsizetype firstEmpty_ = 0;  // the first position without a record; 0 when every one has its record
};

}  // namespace korvath
