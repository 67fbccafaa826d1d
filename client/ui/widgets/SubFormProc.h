#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace korvath {

// The skinned windows' shared window procedure. Each window of the fixed
// table asks for it at the end of its loading with its own name (compared in
// lower case) and its own window; only the window's shared instance gets it.
// An activated table window then brings the main window forward with itself
// (SetForeGround); the main window answers the tray icon's clicks and the
// ping results.
void SubFormClass(const QString& formName, QWidget* hWnd);
// Gives a window its own procedure back; a window outside the table is left alone.
void UnSubFormClass(QWidget* hWnd);
// The same for every table window whose loaded flag (FormOpen) is set.
void UnSubAllForms();
bool IsSubFormClassed(const QWidget* hWnd);

// The procedure for the messages that are not window-system events: the
// tray callback and the ping result to the main window.
int32_t SubFormWndProc(QWidget* hWnd, uint32_t uMsg, intptr_t wParam, intptr_t lParam);
// Hands a message to a window: its shared procedure when it has it, else
// nobody answers it (0).
int32_t SendWindowMessage(QWidget* hWnd, uint32_t uMsg, intptr_t wParam, intptr_t lParam);

}  // namespace korvath
