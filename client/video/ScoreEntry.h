#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace korvath {

// What the result viewer reads of one player of a game result.
struct ScoreEntryPlayer {
    QString nickName;
    int32_t number = 0;
    int32_t headId = 0;
    uint8_t level = 0;
    uint8_t vip = 0;
    uint8_t side = 0;  // 1 or 2

    bool operator==(const ScoreEntryPlayer&) const = default;
};

// What the result viewer reads of one game result: its code (0 draw, 1 side
// 1 won, 2 side 2 won, 3 error) and its players in stored order.
struct ScoreEntry {
    uint8_t result = 0;
    QList<ScoreEntryPlayer> players;

    bool operator==(const ScoreEntry&) const = default;
};

// Entry `index` (1 … ScoreCount) of the run's result history; none outside
// that range.
std::optional<ScoreEntry> ScoreEntryAt(int16_t index);

}  // namespace korvath
