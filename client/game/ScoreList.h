#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace korvath {

// One player of a game result, as the server sent it.
struct ScorePlayer {
    uint8_t firstByte = 0;  // kept, not used
    QString nickName;
    int32_t number = 0;     // public user number
    int32_t headId = 0;
    uint8_t level = 0;
    uint8_t vipLevel = 0;   // the viewer hides the line at 0
    uint8_t seventhByte = 0;  // kept, not used
    int32_t eighthValue = 0;  // kept, not used
    uint8_t side = 0;       // 1 or 2: side 2 in the viewer's left column, side 1 in its right

    bool operator==(const ScorePlayer&) const = default;
};

// One game result.
struct ScoreRecord {
    int16_t playerCount = 0;
    QList<ScorePlayer> players;  // playerCount entries, in message order
    uint8_t result = 0;          // 0 draw, 1 side 1 won, 2 side 2 won, 3 error

    bool operator==(const ScoreRecord&) const = default;
};

// The game results received during the current log-in, numbered 1 …
// ScoreCount; entries are only ever appended.
struct ScoreListState {
    QList<ScoreRecord> ScoreList;
    int16_t ScoreCount = 0;

    // Entry `index` (1 … ScoreCount), or none.
    const ScoreRecord* At(int index) const {
        return index >= 1 && index <= ScoreCount && index <= ScoreList.size() ? &ScoreList.at(index - 1) : nullptr;
    }
};

// The one instance; the log-out empties it (ForgetScores).
ScoreListState& Scores();
void ForgetScores();

}  // namespace korvath
