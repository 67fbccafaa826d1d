#pragma once

#include <QString>
#include <functional>

namespace korvath {

// The system's plain message box with an OK button (not the skinned box pool).
// The window layer installs the real box at start-up; tests install a
// recorder. With none installed the text goes to the program's warning output.
void ShowSystemMessageBox(const QString& text);

using SystemMessageBoxHandler = std::function<void(const QString& text)>;
void SetSystemMessageBoxHandler(SystemMessageBoxHandler handler);

}  // namespace korvath
