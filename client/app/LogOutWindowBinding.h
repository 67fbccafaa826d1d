#pragma once

namespace korvath {

class frmMain;

// Puts the main window's and the login window's answers behind the calls
// of the log-out and the user switch.
void InstallLogOutWindows(frmMain& main);
void RemoveLogOutWindows();

// Every pooled message box that is shown is shut; hidden ones are left alone.
void ShutVisibleMsgBoxes();

}  // namespace korvath
