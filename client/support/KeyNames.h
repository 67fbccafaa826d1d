#pragma once

#include <QString>

namespace korvath {

// True for the virtual-key codes the hotkey editor refuses: the left Windows
// key (91), the application key (93) and an input method's key (229).
bool KeyCodeFilter(int code);

// True for Esc (27), the one character the editor keeps out of a key box's
// text handling.
bool KeyAsciiFilter(int ascii);

// The name a key box shows for a virtual-key code: the editor's table, else
// the code's one-byte character in the platform's code page, else "".
QString KeyCode2String(int code);

}  // namespace korvath
