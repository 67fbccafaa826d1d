#pragma once

#include <QStringList>

namespace korvath {

class frmLogin;

// The start routine of the client. `arguments` are the words of the command
// line after the program path; only exactly {"launch"} starts the client,
// anything else starts the updater `launch` and ends. A client of another
// user running from the same program folder gets a box and the end. Main
// returns to the event loop once the login window shows (or the program is
// ending).
void Main(const QStringList& arguments);

// The login window Main made, or none.
frmLogin* LoginWindow();

// Raises the login window, or the main window once logged in; what a second
// start asks of the running client.
void RestoreClientWindow();

// Ends the client as the window system's close would: through the main
// window's unload once it is loaded (the server hears of the log-off), else
// at once; what a polite end request of the system asks.
void CloseClient();

// Deletes what Main made (the login window, the window channel and the
// program folder's lock), so that the program ends tidily and tests can run
// Main again.
void ReleaseStartup();

}  // namespace korvath
