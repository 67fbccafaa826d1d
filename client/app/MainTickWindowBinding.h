#pragma once

namespace korvath {

class frmMain;

// Puts the main window's answers behind the calls of its ticks: events,
// screen size, its fixed size, the logo frames.
void InstallMainTickWindows(frmMain& main);
// Takes them away again when the window goes.
void RemoveMainTickWindows();

}  // namespace korvath
