#pragma once

#include <QString>

namespace launcher {

// The status line's moving dots, one step per timer tick. `tag` holds how
// many trailing dots `caption` shows now; a step adds one, and after nine it
// goes back to three. A tag not smaller than the caption's length leaves
// both alone.
void AdvanceStatusDots(QString& caption, QString& tag);

}  // namespace launcher
