#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Decodes GIF image data (the sub-blocks' bytes joined) into `width` x
// `height` colour indices, top row first, deinterlacing when asked. Decoding
// stops at the end code, at the end of the data or at a code the table does
// not hold yet; pixels not reached keep index 0. False only for a minimum
// code size outside 1 to 8.
bool DecodeGifImageData(const std::vector<uint8_t>& data, int minCodeSize, int32_t width, int32_t height,
                        bool interlaced, std::vector<uint8_t>& indices);

}  // namespace platform
