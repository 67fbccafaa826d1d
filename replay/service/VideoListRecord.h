#pragma once

#include <cstdint>

// One video as KSW_GetVideoList hands it out: 80 bytes, integers
// little-endian, the title's first 64 GBK bytes zero-filled (no terminator
// when the title has 64 bytes or more).
extern "C" struct VideoListRecord {
    int32_t vid;
    int32_t c;
    int32_t a;
    int32_t b;
    char title[64];
};

static_assert(sizeof(VideoListRecord) == 80);
