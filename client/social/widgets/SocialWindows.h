#pragma once

namespace korvath {

// Lets the friend, search and chat windows load on first use, as children of
// the main window once it is loaded.
void InstallSocialWindows();

}  // namespace korvath
