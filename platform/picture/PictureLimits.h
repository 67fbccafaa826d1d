#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace platform {

// Limits for pictures that come from outside (web replies): the most bytes
// read, and the most pixels a side, checked before anything is decoded.
constexpr size_t kMaxOutsidePictureBytes = size_t{4} * 1024 * 1024;
constexpr int32_t kMaxOutsidePictureSide = 4096;
// Chat face files: the most bytes read of one, and the most pixels a side of
// its picture (faces sit in a line of text).
constexpr size_t kMaxFaceFileBytes = size_t{64} * 1024;
constexpr int32_t kMaxFacePictureSide = 64;
// Head pictures of the cache: the most bytes read of one, and the most
// pixels a side of its picture (a head is shown at most 90 pixels square);
// a larger one is refused as a picture that does not decode.
constexpr size_t kMaxHeadPictureBytes = size_t{1} << 20;
constexpr int32_t kMaxHeadPictureSide = 256;

// The width and height a GIF stream announces in its header (its logical
// screen), or none when the bytes do not start a GIF.
inline std::optional<std::pair<int32_t, int32_t>> GifScreenSize(const uint8_t* bytes, size_t length) {
    if (length < 10 || bytes[0] != 'G' || bytes[1] != 'I' || bytes[2] != 'F') return std::nullopt;
    return std::pair<int32_t, int32_t>{bytes[6] | (bytes[7] << 8), bytes[8] | (bytes[9] << 8)};
}

}  // namespace platform
