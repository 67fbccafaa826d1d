#pragma once

#include "client/support/CallTable.h"

#include <functional>

namespace korvath {

class MainTimers;

// What the log-out asks of the windows and of the subsystems that keep the
// user's records: the program installs them (InstallLogOutCalls); tests
// install their own. A call that nobody installed is logged and does nothing.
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
    // password box emptied when asked, shown.
    std::function<void(bool emptyPassword)> showLoginWindow;
    // Whether the login window keeps the password (its toggle's tag is not "1").
    std::function<bool()> passwordSaved;
    std::function<void()> loginInitFrame;
    std::function<void()> selectListServer;
    // What the subsystems forget of the user at once: his war teams, unread
    // chats and friends; the room's players and those looked up; his team.
    std::function<void()> forgetSocial;
    std::function<void()> forgetRoomPlayers;
    std::function<void()> forgetTeam;
    // And after the wait: the private chat windows, the room voice, the scores.
    std::function<void()> shutPrivateChats;
    std::function<void()> forgetRoomVoice;
    std::function<void()> forgetScores;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"unhookMainWindow", &LogOutCalls::unhookMainWindow},
                          CallMember{"removeTrayIcon", &LogOutCalls::removeTrayIcon},
                          CallMember{"shutVisibleBoxes", &LogOutCalls::shutVisibleBoxes},
                          CallMember{"wait", &LogOutCalls::wait},
                          CallMember{"showMainPage", &LogOutCalls::showMainPage},
                          CallMember{"hideMainWindow", &LogOutCalls::hideMainWindow},
                          CallMember{"showLoginWindow", &LogOutCalls::showLoginWindow},
                          CallMember{"passwordSaved", &LogOutCalls::passwordSaved},
                          CallMember{"loginInitFrame", &LogOutCalls::loginInitFrame},
                          CallMember{"selectListServer", &LogOutCalls::selectListServer},
                          CallMember{"forgetSocial", &LogOutCalls::forgetSocial},
                          CallMember{"forgetRoomPlayers", &LogOutCalls::forgetRoomPlayers},
                          CallMember{"forgetTeam", &LogOutCalls::forgetTeam},
                          CallMember{"shutPrivateChats", &LogOutCalls::shutPrivateChats},
                          CallMember{"forgetRoomVoice", &LogOutCalls::forgetRoomVoice},
                          CallMember{"forgetScores", &LogOutCalls::forgetScores}};
    }
};

void InstallLogOutCalls(LogOutCalls calls);
LogOutCalls& LogOutWindows();
KORVATH_CALL_TABLE(LogOutCalls, LogOutWindows);

// Logs the user out without ending the program: tells both servers, empties
// the user's records, stops the timers that talk to the servers, unhooks
// the main window and, after a 20 ms wait, hides the secondary windows that
// were loaded. `then` runs after the last step. A call while the wait runs
// does nothing.
void CleanUp(MainTimers& timers, std::function<void()> then = {});
bool CleanUpRunning();

// The rest of a user switch once the clean-up is done: page tab 1 hidden,
// the main page first when asked, the main window hidden, the login window
// shown (its password box emptied when asked) with new links connected to
// the server line it shows.
void ReturnToLogin(bool mainPageFirst, bool emptyPassword);

// The "changeuser" box action: when leaving the room is allowed, leaves it,
// logs out and returns to the login window. The password box is always
// emptied: the next user never finds the previous user's password there.
void RegisterChangeUserAction(MainTimers& timers);

}  // namespace korvath
