#pragma once

#include <Qt>

namespace korvath::social::chatkeys {

// A key as the chat windows pass it on: the shift state Shift 1, Ctrl 2,
// Alt 4, and Enter on either keyboard as the code 13.
inline int ShiftState(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

inline int KeyCode(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter ? 13 : key; }

}  // namespace korvath::social::chatkeys
