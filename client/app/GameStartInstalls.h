#pragma once

namespace korvath {

// What the War3 start reaches above the game: the settings dialog's path
// tab, opened through its own Display (which loads the tab first), and the
// hotkey tab's second switch.
void InstallGameStartLinks();

}  // namespace korvath
