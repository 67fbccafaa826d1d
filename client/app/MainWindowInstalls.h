#pragma once

namespace korvath {

class frmMain;

// Every call that the main window answers, installed once it is made (by
// frmMain::Loaded, or by a test that makes its own window): its tabs and page
// area, the room voice and commentary over its timers, the room entry's and
// room page's windows, its ticks, the log-out and the user switch, the
// message boxes' and room choosers' actions, and the web host of the help
// page in its page area.
void InstallMainWindowCalls(frmMain& main);
// Takes away what reaches into the window's controls; its destructor runs it.
void RemoveMainWindowCalls();

}  // namespace korvath
