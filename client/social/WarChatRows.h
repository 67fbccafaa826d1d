#pragma once

namespace korvath {

class WarChatPanel;

// The war-team window's member list and chat as the war-team handlers reach
// them. The window hands its panel over when it loads and takes it back
// when it goes.
void SetWarChatPanel(WarChatPanel* panel);
// The loaded window's panel, loading the window on first use; none (logged)
// when it cannot be loaded.
WarChatPanel* WarChatRows();
// The panel of a window already loaded, without loading one.
WarChatPanel* LoadedWarChatRows();

// Resets the user's war team after he left it or was removed: no members,
// TeamId, ServerTeamId and TeamName emptied (a name alone would still read
// as membership), no rows, and the main window's line says he has none.
// The chat boxes keep their lines.
void LeaveWarTeam();

namespace frmWarChat {
// Rebuilds the member list from MyWarTeam, loading the window if needed.
void AddWarChatToList();
bool Visible();
// Hides the window without the rest of its ShutDown.
void Hide();
}  // namespace frmWarChat

namespace frmCreateWarTeam {
void ShutDown();
}  // namespace frmCreateWarTeam

}  // namespace korvath
