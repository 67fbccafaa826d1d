/*
 * Forwards calls from the room's handlers to whichever functions the windows installed, so the
 * handlers need not know the windows. One static table holds them; each forwarder passes its entry
 * with the name to log when that entry is empty. The game start differs: an empty entry leads to
 * the real start.
 */
#include "client/game/GameStartCalls.h"

#include "client/game/start/GameStart.h"
#include "client/support/InstalledCall.h"

namespace korvath {
namespace {

GameStartCalls& Installed() {
    static GameStartCalls calls;
    return calls;
}

}  // namespace

// Replaces the whole table: an entry left empty in `calls` is no longer installed, even if it was
// before.
void InstallGameStartCalls(GameStartCalls calls) { Installed() = std::move(calls); }

const GameStartCalls& GameStartWindows() { return Installed(); }

void frmHostTeam_ShowPlayer(int slot) { CallInstalled(Installed().showPlayer, "frmHostTeam.ShowPlayer", slot); }

void frmHostTeam_ShowActivityInfo(bool show, int32_t remaining) {
    CallInstalled(Installed().showActivityInfo, "frmHostTeam.ShowActivityInfo", show, remaining);
}

void frmHostTeam_ShowHostTeamfrm() { CallInstalled(Installed().showHostTeamfrm, "frmHostTeam.ShowHostTeamfrm"); }

void frmHostTeam_HideSlotMenu() { CallInstalled(Installed().hideSlotMenu, "frmHostTeam.picSelect"); }

void frmEnterWar_ShowEnterOrStart() { CallInstalled(Installed().showEnterOrStart, "frmEnterWar.ShowEnterOrStart"); }

void StartGame(int32_t gameId, int32_t kind) {
    if (Installed().startGame) {
        Installed().startGame(gameId, kind);
        return;
    }
    // The game start itself, unless a test put a recorder in its place.
    StartGame(gameId, kind != 0);
}

}  // namespace korvath
