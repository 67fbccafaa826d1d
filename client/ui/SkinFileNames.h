#pragma once

#include <QString>

namespace korvath {

// Until the GIF encoder exists, the default skin stores the pictures that
// windows ask for under a ".gif" name as PNG files beside that name
// ("btn\sure1.gif" is written as "btn\sure1.png"); the picture cache falls
// back to that file when the ".gif" file itself is missing. Both sides use
// this one rule.
bool IsGifName(const QString& name);
QString GifStandInName(const QString& name);

}  // namespace korvath
