#pragma once

namespace korvath {

// What both settings tabs do when they hide: the main window gets the input
// focus back when it is shown in its normal state, unless War3 is in front,
// so that hiding a tab never pulls the user out of the game.
void GiveFocusToMainWindow();

}  // namespace korvath
