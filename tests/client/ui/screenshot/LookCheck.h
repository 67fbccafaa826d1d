#pragma once

#include <QStringList>

class QWidget;

namespace korvath::test {

// What a user would see wrong in a window: two controls from different
// parents (buttons, fields, words) on top of each other, or a clickable one
// so close to another control that the two read as one. Controls of one
// parent are laid out together on purpose (a strip of buttons whose plates
// overlap), and a control drawn under a page or pop-up that hides it is not
// seen at all, so neither counts. A few overlays made on purpose are listed
// in `LookCheck.cpp`. Each fault is one line naming both controls.
QStringList OverlappingControls(const QWidget& window);

}  // namespace korvath::test
