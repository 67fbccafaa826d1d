#pragma once

#include "client/support/CallTable.h"

#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// One tab of the game settings dialog as the bar's side buttons use it.
struct SettingsTabCalls {
    std::function<bool()> visible;
    std::function<QPoint()> place;  // Left and Top, twips
    std::function<void(int32_t x, int32_t y)> display;
    std::function<void()> shutDown;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"visible", &SettingsTabCalls::visible},
                          CallMember{"place", &SettingsTabCalls::place},
                          CallMember{"display", &SettingsTabCalls::display},
                          CallMember{"shutDown", &SettingsTabCalls::shutDown}};
    }
};
static_assert(ListsEveryMember<SettingsTabCalls>());

// What the action bar calls in other subsystems. The program wires them at
// start; tests install recorders. A call that is not wired is logged and
// answers as a refusal, so nothing is sent on its behalf.
struct ActionBarCalls {
    std::function<bool(const QString& text)> checkLeaveRoomMsg;
    std::function<bool()> checkLeaveRoom;
    std::function<void()> leaveRoom;
    std::function<void(int32_t gameId, int16_t inWindow)> startGame;
    SettingsTabCalls setPath;
    SettingsTabCalls war3Key;
    std::function<QPoint()> mainPlace;  // the main window's Left and Top, twips
    QString webHost;                    // the platform's web host ("host" or "host:port")
    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"checkLeaveRoomMsg", &ActionBarCalls::checkLeaveRoomMsg},
                          CallMember{"checkLeaveRoom", &ActionBarCalls::checkLeaveRoom},
                          CallMember{"leaveRoom", &ActionBarCalls::leaveRoom},
                          CallMember{"startGame", &ActionBarCalls::startGame},
                          CallMember{"setPath", &ActionBarCalls::setPath},
                          CallMember{"war3Key", &ActionBarCalls::war3Key},
                          CallMember{"mainPlace", &ActionBarCalls::mainPlace},
                          CallMember{"webHost", &ActionBarCalls::webHost}};
    }
};

// The one instance.
ActionBarCalls& BarCalls();
KORVATH_CALL_TABLE(ActionBarCalls, BarCalls);

}  // namespace korvath
