#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>

namespace korvath {

// The two tabs of the game settings as other windows call them. Each call
// reaches the window loaded under its name, loading the tab on its first use.

namespace frmSetPath {
// x or y of this many twips or more asks for the window's default place.
constexpr int32_t kDefaultPlace = 100000;
// Shows the game-path tab at (x, y) twips and fills it; nothing when shown.
void Display(int32_t x, int32_t y);
// Hides it.
void ShutDown();
bool Visible();
// Left and Top on the screen, twips.
QPoint Place();
}  // namespace frmSetPath

namespace frmWar3Key {
// x or y of this many twips or more asks for the window's default place.
constexpr int32_t kDefaultPlace = 100000;
// Shows the hotkey window at (x, y) twips and fills it; nothing when shown.
void Display(int32_t x, int32_t y);
// Hides it.
void ShutDown();
bool Visible();
// Left and Top on the screen, twips.
QPoint Place();
// The tag of switch `index` (0 showhp, 1 bwin): "1" on, "0" off, "" until
// the window was first filled. Loads the window without showing it.
QString SwitchTag(int index);
}  // namespace frmWar3Key

}  // namespace korvath
