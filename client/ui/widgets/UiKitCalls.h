#pragma once

#include "client/support/CallTable.h"

#include <cstdint>
#include <functional>

class QString;
class QWidget;

namespace korvath {

// What the skinned windows reach above the UI kit. The program installs them
// (InstallUiKitCalls); tests install their own. A call nobody installed is
// logged (CallInstalled) and does nothing.
struct UiKitCalls {
    // A window of the fixed table was activated: the main window comes
    // forward with it.
    std::function<void(QWidget* window)> activated;
    // A mouse message over the tray icon (WM_LBUTTONDOWN, WM_RBUTTONDOWN, …),
    // answered by the main window `main`.
    std::function<void(QWidget* main, intptr_t mouseMessage)> trayMouse;
    // Whether War3's window is in front: a message box that shuts then leaves
    // the main window where it is.
    std::function<bool()> war3InFront;
    // Whether the user waits in the match queue: the game-start box counts
    // down only then.
    std::function<bool()> inMatchQueue;
    // A server's delay in ms as the ping port reported it: the catalogue
    // keeps it for the room lists.
    std::function<void(uint32_t ip, int32_t ms)> pingResult;
    // The entering-a-room box shut: the entry stops waiting for its room.
    std::function<void()> enteringBoxShut;
    // A box's link was clicked: the program's one web-address opener.
    std::function<bool(const QString& address)> openUrl;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"activated", &UiKitCalls::activated},
                          CallMember{"trayMouse", &UiKitCalls::trayMouse},
                          CallMember{"war3InFront", &UiKitCalls::war3InFront},
                          CallMember{"inMatchQueue", &UiKitCalls::inMatchQueue},
                          CallMember{"pingResult", &UiKitCalls::pingResult},
                          CallMember{"enteringBoxShut", &UiKitCalls::enteringBoxShut},
                          CallMember{"openUrl", &UiKitCalls::openUrl}};
    }
};

void InstallUiKitCalls(UiKitCalls calls);
const UiKitCalls& UiKitWindows();
KORVATH_CALL_TABLE(UiKitCalls, UiKitWindows);

}  // namespace korvath
