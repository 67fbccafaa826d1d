#pragma once

#include "client/shellmain/FormOutsideMain.h"

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>

namespace korvath {

// The three pictures the tray entry blinks between.
enum class TrayPicture { Main, MsgBox, Web };

// One step of the tray icon (each 500 ms tick): with no private chat
// waiting, the main window's icon once and then nothing; with chats waiting,
// the message box's and the web window's icons in turn, the message box's
// first. `put` puts a picture into the tray.
void UpdateIcon(const std::function<void(TrayPicture)>& put);

// 0 at start, 1 main icon, 2 first blink icon, 3 second; kept for the run.
int16_t& TrayBlinkState();

// Whether the cursor (screen pixels) is on a popup or on the control that
// opened it, both given in the main window's pixels with the window's screen
// origin. Each rectangle is widened by 10 pixels on every side; the popup
// counts strictly inside, the anchor with its left and right edges.
bool CursorOnPopupOrAnchor(QPoint cursor, QPoint origin, QRect popup, QRect anchor);

}  // namespace korvath
