#pragma once

namespace korvath {

class MainTimers;

// Puts the real windows behind the room traffic's calls: the room page and
// its panels, the host team and the action bar, the main window and its chat
// timer for the room chat ring, and the room's player and chat clears that
// leaving a room runs. InstallMainWindowCalls does it when the main window
// is made, after the room entry's windows.
void InstallRoomPageWindows(MainTimers& timers);

}  // namespace korvath
