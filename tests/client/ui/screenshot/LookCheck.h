#pragma once

#include <QStringList>

class QWidget;

namespace korvath::test {

// What a user would see wrong in a window: two controls (buttons, fields,
// words) on top of each other, whatever holds them, or a clickable one so
// close to a control of another holder that the two read as one (controls of
// one holder are set close on purpose: a caption over its field, a row of
// buttons). What hides a control is judged as the screen composes the
// window: a page or pop-up painted over it and opaque there hides it, and
// then the overlap is not seen; a holder that paints nothing hides nothing,
// and a control over another is the fault itself. The few overlays made on
// purpose are listed by name, each with its reason, in `LookCheck.cpp`. Each
// fault is one line naming both controls.
QStringList OverlappingControls(const QWidget& window);

}  // namespace korvath::test
