#pragma once

#include "client/support/CallTable.h"

#include <cstdint>
#include <functional>

namespace korvath {

// What the room's handlers ask of the host-team window (frmHostTeam), the
// action bar (frmEnterWar), the game start and the main window. The windows
// install them when they load; a test installs recorders. A call nobody
// installed is logged and does nothing.
struct GameStartCalls {
    // frmHostTeam.ShowPlayer: repaints slot 0 … 10.
    std::function<void(int slot)> showPlayer;
    // frmHostTeam.ShowActivityInfo: the match countdown, shown or hidden.
    std::function<void(bool show, int32_t remaining)> showActivityInfo;
    // frmHostTeam.ShowHostTeamfrm: the host's map and command, and the owner's controls.
    std::function<void()> showHostTeamfrm;
    // Hides frmHostTeam.picSelect, the slot menu.
    std::function<void()> hideSlotMenu;
    // frmEnterWar.ShowEnterOrStart: the action bar's buttons for the current state.
    std::function<void()> showEnterOrStart;
    // Replaces StartGame(gameId, kind) for a test; empty: the game start.
    std::function<void(int32_t gameId, int32_t kind)> startGame;
    // Shows the main window, restored when minimised, and gives it the focus.
    std::function<void()> raiseMainWindow;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"showPlayer", &GameStartCalls::showPlayer},
                          CallMember{"showActivityInfo", &GameStartCalls::showActivityInfo},
                          CallMember{"showHostTeamfrm", &GameStartCalls::showHostTeamfrm},
                          CallMember{"hideSlotMenu", &GameStartCalls::hideSlotMenu},
                          CallMember{"showEnterOrStart", &GameStartCalls::showEnterOrStart},
                          CallMember{"startGame", &GameStartCalls::startGame},
                          CallMember{"raiseMainWindow", &GameStartCalls::raiseMainWindow}};
    }
};

void InstallGameStartCalls(GameStartCalls calls);
const GameStartCalls& GameStartWindows();
KORVATH_CALL_TABLE(GameStartCalls, GameStartWindows);

// The forward calls, each logged when nobody installed it.
void frmHostTeam_ShowPlayer(int slot);
void frmHostTeam_ShowActivityInfo(bool show, int32_t remaining);
void frmHostTeam_ShowHostTeamfrm();
void frmHostTeam_HideSlotMenu();
void frmEnterWar_ShowEnterOrStart();
// The installed start, else the game start's StartGame(gameId, kind != 0).
void StartGame(int32_t gameId, int32_t kind);

}  // namespace korvath
