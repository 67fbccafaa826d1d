#pragma once

#include "client/support/CallTable.h"

#include <QSize>
#include <QString>
#include <functional>
#include <utility>

namespace korvath {

// What the main window's ticks ask of the window and of the room chat: the
// window layer and the room chat install them (InstallMainTickCalls); tests
// install their own. A call that nobody installed is logged and does
// nothing.
struct MainTickCalls {
    // The room chat queue holds a line not shown yet (its read position is
    // not its write position).
    std::function<bool()> roomChatQueued;
    // Shows the line at the read position and moves it on.
    std::function<void()> popChatBuffer;
    // Lets pending window events run (DoEvents).
    std::function<void()> pumpEvents;
    // The screen's size in twips.
    std::function<QSize()> screenTwips;
    // The main window back to MainWidth x MainHeight twips, repainted.
    std::function<void()> restoreMainSize;
    // The logo frame `n` (0 to 35).
    std::function<void(int n)> showLogoFrame;
    // One step of the scrolling system-message line.
    std::function<void()> playSysMsg;
    // One step of the tray icon's blinking.
    std::function<void()> updateIcon;
    // The war-team and statistics panels hidden when the cursor left them.
    std::function<void()> hidePopupsOnLeave;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"roomChatQueued", &MainTickCalls::roomChatQueued},
                          CallMember{"popChatBuffer", &MainTickCalls::popChatBuffer},
                          CallMember{"pumpEvents", &MainTickCalls::pumpEvents},
                          CallMember{"screenTwips", &MainTickCalls::screenTwips},
                          CallMember{"restoreMainSize", &MainTickCalls::restoreMainSize},
                          CallMember{"showLogoFrame", &MainTickCalls::showLogoFrame},
                          CallMember{"playSysMsg", &MainTickCalls::playSysMsg},
                          CallMember{"updateIcon", &MainTickCalls::updateIcon},
                          CallMember{"hidePopupsOnLeave", &MainTickCalls::hidePopupsOnLeave}};
    }
};

void InstallMainTickCalls(MainTickCalls calls);
MainTickCalls& MainTickWindows();
KORVATH_CALL_TABLE(MainTickCalls, MainTickWindows);

void LogMissingTickCall(const char* what);

// Runs an installed call, or logs `what` as missing and returns R().
template <typename R, typename... A, typename... Args>
R CallTickWindow(const std::function<R(A...)>& call, const char* what, Args&&... args) {
    if (call) return call(std::forward<Args>(args)...);
    LogMissingTickCall(what);
    return R();
}

}  // namespace korvath
