#pragma once

namespace korvath {

// The shell windows' closing rule: the main window gets the focus back only
// when it is shown, in its normal state (neither minimised nor maximised)
// and War3 is not the foreground window.
void FocusMainWindowWhenAllowed();

}  // namespace korvath
