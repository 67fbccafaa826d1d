#pragma once

#include <QPoint>
#include <cmath>
#include <cstdint>

namespace korvath {

// Where a popup of `width` x `height` twips, or pixels, sits centred in the main window
// of `mainWidth` x `mainHeight` twips (15 a pixel): each half rounded to
// whole twips, halves to the even number.
inline QPoint PopupPlaceTwips(int32_t mainWidth, int32_t mainHeight, int32_t width, int32_t height) {
    const auto half = [](double twips) { return static_cast<int>(std::nearbyint(twips / 2.0)); };
    return {half(static_cast<double>(mainWidth) - width), half(static_cast<double>(mainHeight) - height)};
}

inline QPoint PopupPlace(int32_t mainWidth, int32_t mainHeight, int32_t width, int32_t height) {
    return PopupPlaceTwips(mainWidth, mainHeight, 15 * width, 15 * height);
}

}  // namespace korvath
