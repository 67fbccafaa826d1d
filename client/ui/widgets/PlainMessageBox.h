#pragma once

#include "client/ui/msgboxapi/SystemMessageBox.h"

namespace korvath {

// The system's plain message box: the text, the box's title and icon and an
// OK button, or Yes and No for a question, shown without waiting for the
// answer (the window thread keeps running); closing it runs the box's
// `onClosed` and hands a question's answer to `onAnswer`.
void ShowPlainMessageBox(const SystemBox& box);

// Puts the plain box behind ShowSystemMessageBox; the start routine calls it.
void InstallSystemMessageBox();

}  // namespace korvath
