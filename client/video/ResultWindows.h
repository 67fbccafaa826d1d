#pragma once

namespace korvath {

// Installs the loaders of the result viewer ("frmscore") and the activity
// room page ("frmlead"): each is made inside the main window on first use.
void InstallResultWindows();

}  // namespace korvath
