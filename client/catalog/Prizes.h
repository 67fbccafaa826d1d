#pragma once

#include "client/support/OneBasedArray.h"

#include <QString>
#include <cstdint>

namespace korvath {

// One prize of the prize file.
struct PrizeInfo {
    int16_t id = 0;
    uint8_t idx = 0;
    QString name;
    QString des;
    int16_t minlv = 0;
    int16_t maxlv = 0;
    QString pic;
};

// One goods entry of the prize file.
struct GoodsInfo {
    int16_t id = 0;
    QString pic;
    QString name;
    QString des;
};

// The prize table: prizes, award addresses and goods, each counted from 1.
struct PrizeTable {
    OneBasedArray<PrizeInfo> prizes;
    OneBasedArray<QString> urls;
    OneBasedArray<GoodsInfo> goods;
};

// The one table; tests reset it with `prizeList() = {}`.
PrizeTable& prizeList();

// Reads "files\prize.xml" of the program folder, whose root holds three
// sections in this order: "Prize" ("n" prizes "p1" … from its children),
// "URL" ("n" texts "url" of "u1" …) and "Goods" ("n" goods "g1" …). A missing
// "Prize" or "URL" section, or a count below 1, skips that section; a missing
// "Goods" section or a goods count below 1 ends the reading; a missing child
// leaves its entry empty. The file is only ever read from the program
// folder: nothing downloads it.
void Init_Prize();

}  // namespace korvath
