#pragma once

#include <QString>

namespace korvath {

// The system's plain message box: the text and an OK button, shown without
// waiting for the answer (the window thread keeps running).
void ShowPlainMessageBox(const QString& text);

// Puts the plain box behind ShowSystemMessageBox; the start routine calls it.
void InstallSystemMessageBox();

}  // namespace korvath
