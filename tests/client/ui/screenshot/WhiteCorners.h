#pragma once

#include <QList>
#include <QStringList>

class QWidget;

namespace korvath::test {

// The corners of `shapes` (controls or panels inside `window`, or `window`
// itself) that show pure white in `window` as it is drawn: the colour a
// skin picture has outside a rounded outline, which the shape must cut
// away so that what lies behind shows. Each fault is one line naming the
// shape and the corner.
QStringList WhiteCorners(QWidget& window, const QList<QWidget*>& shapes);

}  // namespace korvath::test
