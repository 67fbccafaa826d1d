// A GIF stream handed to the system picture loader (pictures of the server,
// the skin and the web pages).
#include "platform/picture/PictureLoader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<platform::StreamPicture> picture = platform::LoadPictureFromBytes(data, size);
    if (!picture) return 0;
    const size_t pixels = static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height);
    if (picture->width < 0 || picture->height < 0 || picture->indices.size() != pixels ||
        picture->colours.size() != 256) {
        std::abort();
    }
    if (pixels > 0) (void)picture->Colour(picture->width - 1, picture->height - 1);
    return 0;
}
