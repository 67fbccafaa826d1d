#pragma once

#include <QList>
#include <QStringList>
#include <string>

class QWidget;

namespace korvath::test {

// The corners of `shapes` (controls or panels inside `window`, or `window`
// itself) that show pure white in `window` as it is drawn: the colour a
// skin picture has outside a rounded outline, which the shape must cut
// away so that what lies behind shows. Each fault is one line naming the
// shape and the corner.
QStringList WhiteCorners(QWidget& window, const QList<QWidget*>& shapes);

// The pale pixels `window` shows at its own corners as the screen shows it:
// within its shape (its mask, or all of it without one), the near-white
// pixels of each corner's triangle whose sides are `reach` pixels long. That
// is where a skin picture's white outside a rounded outline shows when the
// shape misses it, smoothed or stretched into an arc; a close button or the
// words of a title lie further in. One line for each corner that shows any,
// naming the window, the corner and how many pixels show; "" when none do.
std::string PaleCorners(QWidget& window, int reach = 12);

}  // namespace korvath::test
