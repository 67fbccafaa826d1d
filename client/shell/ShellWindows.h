#pragma once

#include <QString>

namespace korvath {

// At start-up: the shell's windows that load on first use under their names —
// the tray menu behind the tray icon's right click (made on its first call),
// the match notice and the player card ("frmplayerinfo"), which the room
// lobby's player cache reaches through its card calls. The exit dialog
// ("frmexit") works on the main window's timers, so the program's
// composition installs its load. `webHost` is the platform's "host:port".
void InstallShellWindows(const QString& webHost);

}  // namespace korvath
