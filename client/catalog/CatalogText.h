#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// A dotted IPv4 address as the number whose bytes, lowest first, are its four
// parts (the form in which ping results name a server); 0 for a text that is
// not four numbers. Only the low 8 bits of each part count.
int32_t IPToLong(const QString& text);

// The list caption of a map file name: "DotA" and ".w3x" removed, "_" as a
// blank, blanks trimmed ("DotA_Classic_2.w3x" gives "Classic 2").
QString MapCaption(const QString& mna);

}  // namespace korvath
