#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A picture decoded from a stream: one colour index per pixel, the colour
// table the stream gave those indices, and the stream itself (what the
// picture saves when it is stored again).
struct StreamPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> colours;   // 256 entries, 0xRRGGBB; entries the stream left out are black
    std::vector<uint8_t> indices;    // width x height, top row first
    std::vector<uint8_t> fileData;

    uint8_t Index(int32_t x, int32_t y) const { return indices[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    uint32_t Colour(int32_t x, int32_t y) const { return colours[Index(x, y)]; }
};

}  // namespace platform
