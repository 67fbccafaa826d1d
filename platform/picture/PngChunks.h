#pragma once

#include "platform/picture/PictureLimits.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The PNG stream `bytes` with only the chunks its pixels are made of: the
// header; the palette, for a picture of palette colours, and the
// transparency of the size its colours give it, one each, before the image
// data; the image data up to the end of its stream as one chunk (a reader
// pays for each chunk it reads: a million empty ones cost 0.1 s); and the
// end. Every other chunk says something the picture does not show (texts,
// colour profiles, times, a palette a picture of colours might be shown in,
// a second palette or transparency, one of another size), and some hold
// compressed data that a reader inflates whatever
// its size: a compressed text of 8 KB inflates to 8 MB, which Qt's reader
// keeps, several times over, for each of them. A chunk that a reader must
// know to show the picture (a critical one the format does not define)
// leaves none.
//
// None, and `why`, also for a picture beyond the use's `limit` (from its
// header, before anything else is read), for a palette of more than 256
// colours, and for image data that inflates to more than the rows of the
// picture's sides or comes in more deflate blocks than they need: a reader
// inflates all of it, however much, before it gives the picture. The image
// data is inflated once here, in pieces, without keeping it.
std::optional<std::vector<uint8_t>> PngPixelChunks(const uint8_t* bytes, size_t length, const PictureLimit& limit,
                                                   std::string* why);

}  // namespace platform
