#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>

namespace korvath::traymenu {

constexpr int kItems = 7;
constexpr QSize kMenuSize(112, 185);

// Item i's place (pixels in the menu) and its picture "exitmenu\exitmenu_<i + 1>_<look>.gif"
// (look 1 normal, 2 hover).
QPoint ItemPlace(int index);
QString ItemPicture(int index, int look);

// Whether the cursor (screen pixels) is on the menu, edges included.
bool CursorInside(QPoint cursor, QRect menu);

// The menu's place beside `beside` (screen pixels: the tray icon, or the
// cursor's point as an empty rectangle) on a screen whose free area is
// `screen`: above it with the right edges lined up, or, where that would put
// it past the screen's top or left edge (a notification area at the top or
// left), below it or with the left edges lined up instead, so that it never
// covers the icon; always inside the screen where the menu fits on it. An
// empty `screen` (none known) leaves it above and to the left.
QPoint MenuPlace(QRect beside, QRect screen);

// The hover looks after a move over item `over` ("1" normal, "2" hover):
// that item becomes "2" when it was "1", every other "2" becomes "1".
std::array<QString, kItems> HoverLooks(std::array<QString, kItems> looks, int over);

// What item `index` does before the menu closes: 0 opens "http://<webHost>/battle"
// in the user's browser; 3 brings up the main window and closes the game
// settings windows when either is shown, else opens the settings window at
// its default place; 5 brings up the main window and asks whether to switch
// user; 6 brings up the main window and shows the exit dialog; others nothing.
void ItemClick(int index, const QString& webHost);

// Shows the main window when hidden, in its normal state, with the focus.
void BringUpMainWindow();

}  // namespace korvath::traymenu
