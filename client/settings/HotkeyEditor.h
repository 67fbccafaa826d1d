#pragma once

#include "client/settings/TessinWriter.h"
#include "client/shellmain/GameKeyExchange.h"
#include "client/shellmain/War3KeyBoxes.h"

#include <cstdint>

namespace korvath {

// What the hotkey editor does with its boxes, apart from the window.
struct HotkeyEditor {
    War3KeyBoxes boxes;
    TessinWriter writeData;         // game-link messages
    GameKeyUploadSender sendMsg51;  // upload to the room server

    // The game whose layout is edited: the current game, else War3 while no
    // game is current (after leaving a room); below 1 when there is none.
    static int32_t EditedGameId();

    // Fills the boxes from the current user's stored layout of the edited
    // game; a game without an element shows the default layout.
    void Fill();
    // Shows the default layout with showhp 1 and bwin 0; stores nothing.
    void RestoreDefaults();
    // Turns switch `index` over; a switch never filled stays as it is.
    void ToggleSwitch(int index);
    // Stores the boxes into the user's record, hands them to the game module
    // (messages 3 and 6) and writes "userconfig.xml".
    void SaveUserKey();
    // The save button: the save, the upload, the changed flag and, while
    // the client's own War3 runs, messages 9 and 11. The window hides after.
    void Save();
};

}  // namespace korvath
