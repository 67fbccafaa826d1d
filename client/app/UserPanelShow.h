#pragma once

namespace korvath {

class frmLogin;

// The user panel and the statistics panel of the main window filled from
// MyInfo; the main window is loaded at its first use.
void MainGameShow();
void UpdatePicPlayInfo();

// Points the login reply at the login window and the main window, the
// main window's head picture at the head-picture cache and the cache's
// downloads at the main window's download control, and registers the reply
// handlers on the links.
void InstallLoginReplyWindows(frmLogin& login);

}  // namespace korvath
