#pragma once

#include "platform/picture/StreamPicture.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// The system picture loader: decodes the first image of a GIF stream held in
// memory. None for a stream that is not a GIF or holds no image. A stream cut
// inside its image data still gives a picture: the pixels the data reaches,
// the rest index 0.
std::optional<StreamPicture> LoadPictureFromBytes(const uint8_t* bytes, size_t length);

}  // namespace platform
