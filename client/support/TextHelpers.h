#pragma once

#include <QString>

namespace korvath {

// Byte length of the text in the platform's code page (GBK): one byte per
// ASCII character, two per Chinese character, one per character it lacks.
int StringLenB(const QString& text);

}  // namespace korvath
