#pragma once

#include <QString>
#include <cstddef>
#include <functional>

namespace korvath {

// The icon of a system box.
enum class SystemBoxIcon { None, Information };
// Its buttons: OK alone, or a question with Yes and No.
enum class SystemBoxButtons { Ok, YesNo };

// One box of the system's plain message box with an OK button (not the
// skinned box pool). It never blocks: the box shows and the call returns;
// `onClosed` runs once the user has closed it.
struct SystemBox {
    QString text;
    QString title = QStringLiteral("Korvath对战平台");
    SystemBoxIcon icon = SystemBoxIcon::Information;
    std::function<void()> onClosed;
    SystemBoxButtons buttons = SystemBoxButtons::Ok;
    // The answer of a Yes/No box: true for Yes; closing it otherwise is No.
    std::function<void(bool yes)> onAnswer = nullptr;
};

// The window layer installs the real box at start-up; tests install a
// recorder. With none installed the text goes to the program's warning output,
// `onClosed` runs at once and a question is answered No.
void ShowSystemMessageBox(const SystemBox& box);
// The text with the product's title and the information icon.
void ShowSystemMessageBox(const QString& text);

using SystemMessageBoxHandler = std::function<void(const SystemBox& box)>;
void SetSystemMessageBoxHandler(SystemMessageBoxHandler handler);
// For recorders that only read the text.
void SetSystemMessageBoxHandler(std::function<void(const QString& text)> handler);
// True while a handler is installed.
bool IsSystemMessageBoxInstalled();
// The installed handler, for a recorder that passes each box on to it.
SystemMessageBoxHandler InstalledSystemMessageBoxHandler();
// Takes the installed handler away.
void SetSystemMessageBoxHandler(std::nullptr_t);

}  // namespace korvath
