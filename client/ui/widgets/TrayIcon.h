#pragma once

#include <QRect>
#include <QString>
#include <cstdint>

class QIcon;
class QWidget;

namespace korvath {

// The notification-area icon of a window. Clicks on it reach the window as
// WM_TRAYCALLBACK (left button WM_LBUTTONDOWN, right button WM_RBUTTONDOWN);
// the tip is the text cut to 63 GBK bytes. Each returns nonzero on success;
// where the desktop has no notification area Icon_Add fails and the program
// goes on without the icon.
int32_t Icon_Add(QWidget* hWnd, const QString& tip, const QIcon& hIcon, uint32_t uID);
int32_t Icon_Modify(QWidget* hWnd, const QString& tip, const QIcon& hIcon, uint32_t uID);
int32_t Icon_Del(QWidget* hWnd, uint32_t uID);
// Where the icon shows on the screen, in pixels; empty where the window has
// no icon or the desktop does not tell.
QRect Icon_Rect(QWidget* hWnd, uint32_t uID);

// Where the window has no such icon (no notification area), the signs the
// icon would give instead. Icon_Alert flashes the window's taskbar entry
// (QApplication::alert); Icon_ShowWaiting puts the number of chats waiting
// unread before the window's title, "(2) " and the title, and the title alone
// at 0. Each returns 1 when it gave its sign, 0 where the icon exists and
// blinks instead.
int32_t Icon_Alert(QWidget* hWnd, uint32_t uID);
int32_t Icon_ShowWaiting(QWidget* hWnd, uint32_t uID, int waiting);

}  // namespace korvath
