#pragma once

#include <Qt>

namespace platform {

// The Windows virtual-key code of a pressed key: layouts store, send and hand
// on these codes, so every key event is translated here and nowhere else.
// Keypad keys are told apart by Qt::KeypadModifier; shifted characters give
// the code of their key ("!" is the key of "1"). 0 for a key with no code.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace platform
