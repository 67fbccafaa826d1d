#pragma once

#include <QPointer>
#include <QWidget>

namespace korvath {

// Shows `panel` at the top left of `host` (made its parent when it changes,
// remembered in `current`), and `host` itself at (x, y) of its own parent.
// The panels that stand inside a page's container (the action bar, the
// slot list) show this way.
void ShowHostedPanel(QWidget& panel, QPointer<QWidget>& current, QWidget* host, int x, int y);

}  // namespace korvath
