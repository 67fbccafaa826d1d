#pragma once

#include "client/support/CallTable.h"

#include <cstdint>
#include <functional>

namespace korvath {

// What the tray icon and its menu reach in the game settings dialog and the
// private chats. The program installs them (InstallShellTrayCalls); tests
// install their own. A call nobody installed is logged and answers "not
// shown, nothing waiting".
struct TrayCalls {
    // Whether either tab of the game settings dialog (game path, hotkeys) is shown.
    std::function<bool()> settingsVisible;
    // Hides both tabs.
    std::function<void()> shutSettings;
    // Shows the game-path tab at (x, y) twips; a huge x and y ask for its default place.
    std::function<void(int32_t x, int32_t y)> showSettings;
    // How many private chats wait to be read.
    std::function<int16_t()> talkWaitCount;
    // Shows the first waiting private chat and takes it off the queue.
    std::function<void()> popTalkList;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"settingsVisible", &TrayCalls::settingsVisible},
                          CallMember{"shutSettings", &TrayCalls::shutSettings},
                          CallMember{"showSettings", &TrayCalls::showSettings},
                          CallMember{"talkWaitCount", &TrayCalls::talkWaitCount},
                          CallMember{"popTalkList", &TrayCalls::popTalkList}};
    }
};

void InstallTrayCalls(TrayCalls calls);
const TrayCalls& TrayLinks();
KORVATH_CALL_TABLE(TrayCalls, TrayLinks);

}  // namespace korvath
