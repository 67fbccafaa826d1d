#pragma once

namespace korvath {

// The friend and war-team windows as other windows call them: each reaches
// the window loaded under its name; one not loaded yet gives a log line.

namespace frmFriend {
// Shows the friend window beside the main window, loading it on first use.
void Display();
// Hides it.
void ShutDown();
bool Visible();
// Whether it was dragged almost out of the main window, leaving a sliver.
bool OutsideMain();
}  // namespace frmFriend

namespace frmWarTeam {
// Shows the war-team directory emptied; its rows arrive with message 113.
void Display();
}  // namespace frmWarTeam

namespace frmWarChat {
// Shows the window of the user's war team, centred on the main window.
void Display();
}  // namespace frmWarChat

namespace frmCreateWarTeam {
// Shows the create dialog with empty boxes, centred on the main window.
void Display();
}  // namespace frmCreateWarTeam

}  // namespace korvath
