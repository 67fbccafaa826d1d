#pragma once

namespace korvath {

// At start-up: what the tray icon and its menu reach above the shell — the
// game settings dialog and the private chats waiting to be read.
void InstallShellTrayCalls();

}  // namespace korvath
