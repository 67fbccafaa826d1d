#include "platform/picture/PictureImage.h"

#include <algorithm>
#include <array>

namespace platform {

QImage PictureImage(const StreamPicture& picture, TransparentIndex transparent) {
    constexpr QRgb kOpaque = 0xFF000000u;
    const int32_t seeThrough = transparent == TransparentIndex::SeeThrough ? picture.transparentIndex : -1;
    std::array<QRgb, 256> shown;
    shown.fill(kOpaque);
    for (size_t i = 0; i < shown.size() && i < picture.colours.size(); ++i) shown[i] = kOpaque | picture.colours[i];
    if (seeThrough >= 0 && seeThrough < 256) shown[static_cast<size_t>(seeThrough)] &= ~kOpaque;
    QImage image(picture.width, picture.height, seeThrough >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(shown[0]);
    const ImageRows& rows = picture.image;
    const int32_t left = std::clamp(picture.imageLeft, 0, picture.width);
    const int32_t width = std::min(rows.Width(), picture.width - left);
    for (int32_t k = 0; k < rows.RowsMade(); ++k) {
        const int32_t y = picture.imageTop + rows.ImageRowOf(k);
        if (y < 0 || y >= picture.height) continue;
        const uint8_t* row = rows.MadeRow(k);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y)) + left;
        for (int32_t x = 0; x < width; ++x) line[x] = shown[row[x]];
    }
    return image;
}

}  // namespace platform
