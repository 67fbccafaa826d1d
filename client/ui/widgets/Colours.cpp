#include "client/ui/widgets/Colours.h"

#include "client/ui/SkinPalette.h"

namespace korvath {

QColor FromColorRef(uint32_t colour) {
    // System colours take their place in the skin's palette.
    if (colour & 0x80000000u) {
        switch (colour & 0xFF) {
            case 13: return FromPalette(palette::SlateActive);  // highlight
            default: return FromPalette(palette::Slate);        // inactive title bars and the rest
        }
    }
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QColor FromPalette(uint32_t rgb) { return QColor::fromRgb(rgb); }

}  // namespace korvath
