#pragma once

#include "platform/picture/ImageRows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A picture decoded from a stream: its size, the colour table the stream
// gave its indices, the indices its image data drew at their place on the
// picture (every other pixel is index 0, costing nothing), and the stream
// itself (what the picture saves when it is stored again).
struct StreamPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> colours;  // 256 entries, 0xRRGGBB; entries the stream left out are black
    int32_t imageLeft = 0;          // where the image's top-left pixel lies on the picture
    int32_t imageTop = 0;
    int32_t transparentIndex = -1;  // the index the image leaves see-through, -1 for none
    ImageRows image;                // the part of the image on the picture
    std::vector<uint8_t> fileData;

    uint8_t Index(int32_t x, int32_t y) const { return image.At(x - imageLeft, y - imageTop); }
    uint32_t Colour(int32_t x, int32_t y) const { return colours[Index(x, y)]; }
};

}  // namespace platform
