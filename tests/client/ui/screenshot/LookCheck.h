#pragma once

#include <QStringList>

class QWidget;

namespace korvath::test {

// What a user would see wrong in a window: two controls (buttons, fields,
// words, anything the user clicks) on top of each other, one partly hiding
// the other, where neither holds the other. A few controls are laid over
// others on purpose (words painted on a picture tag); `LookCheck.cpp` lists
// them. Each fault is one line naming both controls.
QStringList OverlappingControls(const QWidget& window);

}  // namespace korvath::test
