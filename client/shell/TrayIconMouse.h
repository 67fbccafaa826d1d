#pragma once

#include <cstdint>

class QWidget;

namespace korvath {

// The main window's answer to a mouse message over the tray icon. A left
// click with no unread private chat hides a shown main window and shows a
// hidden one; with unread chats it shows the main window and opens one chat
// a click. A right click opens the tray menu beside the icon. Anything else
// does nothing.
void TrayIconMouse(QWidget* main, intptr_t mouseMessage);

}  // namespace korvath
