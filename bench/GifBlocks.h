#pragma once

// GIF image data for the picture benchmarks: joined data cut into
// sub-blocks, and the data of an image that ends at once.

#include "platform/picture/GifDecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gifblocks {

// `joined` as sub-blocks of at most 255 bytes, each after its size, without
// the terminator.
inline std::vector<uint8_t> SubBlocks(const std::vector<uint8_t>& joined) {
    std::vector<uint8_t> out;
    for (size_t at = 0; at < joined.size(); at += 255) {
        const size_t size = std::min<size_t>(255, joined.size() - at);
        out.push_back(static_cast<uint8_t>(size));
        out.insert(out.end(), joined.begin() + static_cast<std::ptrdiff_t>(at),
                   joined.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    return out;
}

// Image data (minimum code size 8) that ends at once: the end code, then
// zeros up to the least data that may state `pixels` pixels.
inline std::vector<uint8_t> EndedData(int64_t pixels) {
    std::vector<uint8_t> data{0x01, 0x01};  // code 257 in 9 bits
    data.resize(std::max(data.size(), platform::LeastImageDataFor(pixels)), 0);
    return data;
}

}  // namespace gifblocks
