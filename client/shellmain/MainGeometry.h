#pragma once

#include <QPoint>
#include <cstdint>

namespace korvath::maingeometry {

// The main window's size is fixed whatever a skin or a caller asks: 1024 x
// 724 pixels, in twips (15 a pixel) as the shared records keep it.
constexpr int32_t kTwipsPerPixel = 15;
constexpr int32_t kWidthTwips = 15360;
constexpr int32_t kHeightTwips = 10860;
// What the set-up asks for; the size rule brings it back to kHeightTwips.
constexpr int32_t kRequestedHeightTwips = 10875;

// Centred across the screen and 300 twips above its vertical centre.
QPoint CentredTwips(int32_t screenWidth, int32_t screenHeight, int32_t mainWidth, int32_t mainHeight);

// After a drag: a top above the screen's edge comes back to 15 twips; no
// other edge is corrected.
int32_t TopAfterDrag(int32_t topTwips);

}  // namespace korvath::maingeometry
