#pragma once

#include "client/shellmain/War3KeyBoxes.h"

namespace korvath {

// What a key box does while the user edits it. The tag keeps the key's
// virtual-key code; the shown text is only its name.

// The change rule: every text a box gets is shown in upper case.
void KeyBoxChange(KeyBox& box);
// A key went down: the box shows the key's name and keeps its code
// (Backspace clears it to "0"); the left Windows key, the application key
// and an input method's key change nothing.
void KeyBoxKeyDown(KeyBox& box, int virtualKey);
// A character follows: the box is emptied so that the character alone is
// shown, except for Esc, which keeps "ESC". Returns whether the box's own
// editing should go on to insert the character.
bool KeyBoxKeyPress(KeyBox& box, int ascii);
// An item-slot box lost the focus; `byTab` when Tab moved it.
void KeyBoxPackLostFocus(KeyBox& box, bool byTab);

}  // namespace korvath
