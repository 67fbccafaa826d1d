#pragma once

#include <QString>

namespace korvath {

// The tray tip of a caption: the system's tip field holds 63 GBK bytes and a
// terminator, so a longer caption is cut to its whole characters within 63 bytes.
QString TrayTip(const QString& caption);

}  // namespace korvath
