#pragma once

#include <QList>
#include <QStringList>
#include <cstdint>

namespace korvath {

// One game result as it arrived (its fields, in order).
struct ScoreRecord {
    QStringList fields;
};

// The game results received during the current log-in.
struct ScoreListState {
    QList<ScoreRecord> ScoreList;
    int16_t ScoreCount = 0;
};

// The one instance; the log-out empties it with `Scores() = {}`.
ScoreListState& Scores();

}  // namespace korvath
