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

// The prize table, prizes 1 … count.
struct PrizeTable {
    OneBasedArray<PrizeInfo> prizes;
};

// The one table; tests reset it with `prizeList() = {}`.
PrizeTable& prizeList();

// Reads the "Prize" section of "files\prize.xml" in the program folder: its
// "n" prizes from the children "p1" … "p" + n of "Prize"; a missing child
// leaves its prize empty. A missing file or section, or a count below 1,
// leaves the table empty.
void Init_Prize();

}  // namespace korvath
