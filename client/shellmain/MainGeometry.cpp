#include "client/shellmain/MainGeometry.h"

namespace korvath::maingeometry {

QPoint CentredTwips(int32_t screenWidth, int32_t screenHeight, int32_t mainWidth, int32_t mainHeight) {
    return {(screenWidth - mainWidth) / 2, (screenHeight - mainHeight - 600) / 2};
}

int32_t TopAfterDrag(int32_t topTwips) { return topTwips < 0 ? 15 : topTwips; }

}  // namespace korvath::maingeometry
