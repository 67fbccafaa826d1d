#pragma once

#include "platform/picture/PictureLimits.h"
#include "platform/picture/StreamPicture.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The system picture loader: decodes the first image of a GIF stream held in
// memory. None for a stream that is not a GIF or holds no image. A stream cut
// inside its image data still gives a picture: the pixels the data reaches,
// the rest index 0.
//
// The picture takes the stream's screen, or the image's right and bottom
// edges where the screen states no size. A screen side beyond the use's
// `limit` is cut to the image's edge, what the picture draws; a picture still
// beyond it is refused before any of its data is read or decoded. The
// transparent colour index a graphic control extension gives the image is
// kept with the picture. `why`, when given, says why there is none.
std::optional<StreamPicture> LoadPictureFromBytes(const uint8_t* bytes, size_t length, const PictureLimit& limit,
                                                  std::string* why = nullptr);

}  // namespace platform
