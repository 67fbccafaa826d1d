#pragma once

#include <QRect>
#include <functional>

namespace korvath::frmIconChoose {

// Shows the tray menu beside `beside`, a place on the screen in pixels: the
// tray icon's, or the cursor's point (an empty rectangle) where the icon's
// place is not known (MenuPlace). It takes the mouse and the keyboard and
// goes on top.
void Display(const QRect& beside);

// The tray menu window installs itself here when it loads.
void SetDisplay(std::function<void(const QRect& beside)> display);

}  // namespace korvath::frmIconChoose
