#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

class QIcon;
class QWidget;

namespace korvath {

// The notification-area icon of a window. Clicks on it reach the window as
// WM_TRAYCALLBACK (left button WM_LBUTTONDOWN, right button WM_RBUTTONDOWN);
// the tip is the text cut to 63 GBK bytes. Each returns nonzero when the
// icon is in the notification area. Where the desktop has none, Icon_Add
// fails and the program goes on without the icon; the icon still follows the
// area and shows once one appears (see Icon_FollowArea), with the picture
// and tip Icon_Modify gave it meanwhile.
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

// The notification area can go while the program runs (its program ended)
// and come back, or first appear after the program started. Looks whether
// it is there and follows: while it is not, each icon Icon_Add made is out
// of it (Icon_Alert and Icon_ShowWaiting give their signs instead), and a
// window hidden into it when it went is shown minimised, where its taskbar
// entry reaches it; once it is there, the icons show in it and the titles
// lose their waiting counts. Nothing is asked while no such icon exists.
// The signs and Icon_Shown look first; the main window's 500 ms tick looks
// too, so that the icon comes with no line waiting.
void Icon_FollowArea();
// Whether the window's icon is in the notification area now.
bool Icon_Shown(const QWidget* hWnd, uint32_t uID);

// What the icons ask of the desktop: whether it has a notification area, and
// the sign a window gives in its place (its taskbar entry flashes). The
// desktop's own by default; tests install their own, and an empty member
// puts the desktop's own back.
struct TrayDesktop {
    std::function<bool()> areaPresent;
    std::function<void(QWidget* window)> alert;
};
void SetTrayDesktop(TrayDesktop desktop);

}  // namespace korvath
