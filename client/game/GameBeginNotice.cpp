/*
 * Passes a room's notice on to the player: the foreground test comes before any window is touched,
 * and the box's owner is read only after the raise.
 */
#include "client/game/GameBeginNotice.h"

#include "client/game/GameStartCalls.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/InstalledCall.h"
#include "client/ui/msgboxapi/MessageBox.h"

namespace korvath {

void ShowGameBeginMsg(const QString& text) {
    if (IsWar3Foreground()) return;
    CallInstalled(GameStartWindows().raiseMainWindow, "frmMain.SetFocus");
    MessageBox(text, 100, 0, QString(), QString(), 0, ShellMain().CurPage.data());
}

}  // namespace korvath
