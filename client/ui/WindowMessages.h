#pragma once

#include <cstdint>

namespace korvath {

// The messages the shared window procedure answers. Tray and ping messages
// reach the main window through SendWindowMessage; a window's activation
// comes from the window system as its own event.
constexpr uint32_t WM_LBUTTONDOWN = 0x201;
constexpr uint32_t WM_RBUTTONDOWN = 0x204;
constexpr uint32_t WM_USER = 0x400;
constexpr uint32_t WM_TRAYCALLBACK = WM_USER + 1;  // lParam: the mouse message over the tray icon
constexpr uint32_t WM_PINGRESULT = WM_USER + 2;    // wParam: IPv4, first octet lowest; lParam: ms or -1

}  // namespace korvath
