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

// Appends a result to the history as the game link delivers it: notice kind,
// result, player count, then nine fields per player.
inline void PushScore(int result, std::initializer_list<SamplePlayer> players) {
    QStringList fields{QStringLiteral("1"), QString::number(result), QString::number(players.size())};
    for (const SamplePlayer& p : players) {
        fields << QStringLiteral("0") << QString::number(p.number) << p.nick << QString::number(p.head)
               << QString::number(p.level) << QString::number(p.vip) << QStringLiteral("0") << QStringLiteral("0")
               << QString::number(p.side);
    }
    ScoreListState& scores = Scores();
    scores.ScoreList.append(ScoreRecord{fields});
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
