#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// What the room list page does with its rows, apart from its window.

// A double click on the row with `key`; `pingTag` is the Tag of its ping
// cell. The room the user is in shows its tab; another room, while in one,
// asks before changing; in no room, a ping of 90 or more (300: not measured)
// warns first, a lower one starts the entry. A key that names no room does
// nothing.
void EnterRoomFromRow(const QString& key, const QString& pingTag);

// A click on the link in column `index` of the row with `key`: column 3
// opens the room's sign-up page (941 x 560 pixels, "比赛报名", centred in the
// main window of `mainWidth` x `mainHeight` twips) in the popup web window,
// with the web-link token when it is a page of the platform's own web host.
// A click while a sign-up page shows closes it. Only http and https pages
// open.
void OpenSignUpPage(const QString& key, int32_t index, int32_t mainWidth, int32_t mainHeight);

}  // namespace korvath
