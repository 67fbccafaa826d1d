#include "client/shell/NoticeKinds.h"

namespace korvath::notice {
namespace {

constexpr int32_t kTwipsPerPixel = 15;
constexpr int32_t kWidthTwips = 5130;
constexpr int32_t kHeightTwips = 3000;

}  // namespace

QString Background(int btype) {
    switch (btype) {
    case 1:
    case 3:
        return QStringLiteral("reuse\\wintip.gif");
    case 2:
        return QStringLiteral("reuse\\uptip.gif");
    case 4:
    case 5:
        return QStringLiteral("reuse\\losttip.gif");
    default:
        return QString();
    }
}

QPoint Place(int32_t mainWidth, int32_t mainHeight) {
    return QPoint((mainWidth - kWidthTwips) / 2 / kTwipsPerPixel, (mainHeight - kHeightTwips) / 2 / kTwipsPerPixel);
}

}  // namespace korvath::notice
