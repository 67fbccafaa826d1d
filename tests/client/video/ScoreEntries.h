#pragma once

#include "client/game/ScoreList.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>

namespace korvath::test {

struct SamplePlayer {
    QString nick;
    int32_t number;
    int32_t head;
    int level;
    int vip;
    int side;
};

// A result as the result handler keeps it, the players in the order given.
inline ScoreRecord Record(int result, const QList<SamplePlayer>& players) {
    ScoreRecord record;
    record.result = static_cast<uint8_t>(result);
    record.playerCount = static_cast<int16_t>(players.size());
    for (const SamplePlayer& p : players) {
        record.players << ScorePlayer{0, p.nick, p.number, p.head, static_cast<uint8_t>(p.level),
                                      static_cast<uint8_t>(p.vip), 0, 0, static_cast<uint8_t>(p.side)};
    }
    return record;
}

// Appends a result to the history.
inline void PushScore(int result, std::initializer_list<SamplePlayer> players) {
    ScoreListState& scores = Scores();
    scores.ScoreList.append(Record(result, QList<SamplePlayer>(players)));
    ++scores.ScoreCount;
}

// Three of side 1 against two of side 2, side 1 won.
inline void PushThreeAgainstTwo() {
    PushScore(1, {{QStringLiteral("风之子"), 10086, 9999, 12, 3, 1},
                  {QStringLiteral("夜行者"), 10087, 1, 8, 0, 2},
                  {QStringLiteral("剑圣无双"), 10088, 10002, 20, 0, 1},
                  {QStringLiteral("月影"), 10089, 1, 5, 1, 2},
                  {QStringLiteral("兽王"), 10090, 1, 33, 0, 1}});
}

}  // namespace korvath::test
