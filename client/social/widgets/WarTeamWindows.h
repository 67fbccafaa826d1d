#pragma once

namespace korvath {

// Lets the war-team window, the directory and the create dialog load on
// first use ("frmwarchat", "frmwarteam", "frmcreatewarteam"), as children
// of the main window once it is loaded.
void InstallWarTeamWindows();

}  // namespace korvath
