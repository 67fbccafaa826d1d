#pragma once

#include <functional>

namespace korvath {

class MainTimers;

// What the log-out asks of the windows: the window layer installs them
// (InstallLogOutCalls); tests install their own. A call that nobody
// installed is logged and does nothing.
struct LogOutCalls {
    std::function<void()> unhookMainWindow;    // the main window's subclassing off
    std::function<void()> removeTrayIcon;
    std::function<void()> shutVisibleBoxes;    // every pooled box that is shown
    // Runs the continuation once at least 20 ms have passed, window events
    // running meanwhile; a 20 ms timer unless a test installs another.
    std::function<void(std::function<void()>)> wait;
    // The rest of a user switch, after the clean-up.
    std::function<void()> showMainPage;
    std::function<void()> hideMainWindow;
    // The login window ready for the next user: its button enabled, its
    // password box empty, shown.
    std::function<void()> showLoginWindow;
    std::function<void()> loginInitFrame;
    std::function<void()> selectListServer;
};

void InstallLogOutCalls(LogOutCalls calls);
LogOutCalls& LogOutWindows();

// Logs the user out without ending the program: tells both servers, empties
// the user's records, stops the timers that talk to the servers, unhooks
// the main window and, after a 20 ms wait, hides the secondary windows that
// were loaded. `then` runs after the last step. A call while the wait runs
// does nothing.
void CleanUp(MainTimers& timers, std::function<void()> then = {});
bool CleanUpRunning();

// The "changeuser" box action: when leaving the room is allowed, leaves it,
// logs out and returns to the login window.
void RegisterChangeUserAction(MainTimers& timers);

}  // namespace korvath
