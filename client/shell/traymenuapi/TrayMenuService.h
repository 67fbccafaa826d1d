#pragma once

#include <functional>

namespace korvath::frmIconChoose {

// Shows the tray menu with its bottom-right corner at the screen position
// (x, y) in pixels, captures the mouse for it and puts it on top.
void Display(int x, int y);

// The tray menu window installs itself here when it loads.
void SetDisplay(std::function<void(int x, int y)> display);

}  // namespace korvath::frmIconChoose
