#pragma once

#include <QString>

namespace korvath {

// At start-up: the tray menu behind the tray icon's right click (made on its
// first call) and the match notice's loader by name. `webHost` is the
// platform's "host:port".
void InstallShellWindows(const QString& webHost);

}  // namespace korvath
