#include "platform/picture/PictureImage.h"

#include <algorithm>

namespace platform {

QImage PictureImage(const StreamPicture& picture) {
    constexpr QRgb kOpaque = 0xFF000000u;
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(kOpaque | picture.colours[0]);
    const ImageRows& rows = picture.image;
    const int32_t left = std::clamp(picture.imageLeft, 0, picture.width);
    const int32_t width = std::min(rows.Width(), picture.width - left);
    for (int32_t k = 0; k < rows.RowsMade(); ++k) {
        const int32_t y = picture.imageTop + rows.ImageRowOf(k);
        if (y < 0 || y >= picture.height) continue;
        const uint8_t* row = rows.MadeRow(k);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y)) + left;
        for (int32_t x = 0; x < width; ++x) line[x] = kOpaque | picture.colours[row[x]];
    }
    return image;
}

}  // namespace platform
