#pragma once

#include <QColor>
#include <cstdint>

namespace korvath {

// A colour of the forms (0x00BBGGRR, or a system colour with the high bit set)
// as the screen shows it.
QColor FromColorRef(uint32_t colour);

// A colour of the skin palette (0xRRGGBB).
QColor FromPalette(uint32_t rgb);

}  // namespace korvath
