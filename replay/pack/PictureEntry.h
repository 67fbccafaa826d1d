#pragma once

#include <cstdint>

// One picture handed out by KSW_GetPicture; the bytes stay owned by the
// library.
extern "C" struct PictureEntry {
    int32_t len;
    const uint8_t* data;
};
