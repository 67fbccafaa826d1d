#pragma once

namespace korvath {

// At start-up: what the shell's popup menus and player card reach above the
// shell — the friend list, the private chat windows, the war team and the
// room lobby's players.
void InstallShellMenuCalls();

}  // namespace korvath
