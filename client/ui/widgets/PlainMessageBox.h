#pragma once

#include "client/ui/msgboxapi/SystemMessageBox.h"

namespace korvath {

// The system's plain message box: the text, the box's title and icon and an
// OK button, shown without waiting for the answer (the window thread keeps
// running); closing it runs the box's `onClosed`.
void ShowPlainMessageBox(const SystemBox& box);

// Puts the plain box behind ShowSystemMessageBox; the start routine calls it.
void InstallSystemMessageBox();

}  // namespace korvath
