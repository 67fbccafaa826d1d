#pragma once

#include "client/support/OneBasedArray.h"

#include <QPoint>
#include <QString>
#include <cstdint>

namespace korvath {

// One advertisement entry: its type (1 a page after login, 3 the notice
// text, 100 a page opened when the program ends) and its text (the page's
// address, or the notice lines separated by line feeds).
struct AdInfo {
    int32_t t = 0;
    QString hr;
    int32_t act = 0;  // stored, read by nothing
    uint8_t pos = 0;  // stored, read by nothing
    int32_t h = 0;    // a page's height and width in pixels
    int32_t w = 0;
};

// The advertisement table, entries 1 … count, read once per run.
struct AdTable {
    OneBasedArray<AdInfo> entries;
    int16_t count() const { return static_cast<int16_t>(entries.count()); }
    // The first entry of type `t`, or none.
    AdInfo* First(int32_t t);
};

// Where the type-1 page `entry` opens in the main window (twips).
QPoint AdPagePlace(const AdInfo& entry, int32_t mainWidth, int32_t mainHeight);

// The one table; tests reset it with `AdList() = {}`.
AdTable& AdList();

// Reads "files\ad.xml" of the program folder into AdList: "adnum"'s "num"
// entries, each from the element "ad" + its number among the root's
// children; a missing element leaves its entry empty (type 0), a field that
// does not read or fit keeps 0 and the others are read. A missing
// file, a missing "adnum" or a count below 1 leaves the table empty.
void Init_Ads();

}  // namespace korvath
