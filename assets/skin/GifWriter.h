#pragma once

#include <cstdint>
#include <vector>

// One frame of a GIF to write: its place on the screen, one colour index per
// pixel (top row first), and how it is shown.
struct GifWriterFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
    int delay = 0;              // hundredths of a second
    int disposal = 0;           // 0 to 3
    int transparentIndex = -1;  // -1: opaque
    std::vector<uint32_t> localColours;  // 0xRRGGBB; empty: the global table
};

struct GifWriterImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> globalColours;  // 0xRRGGBB, at most 256; empty: none
    int loops = -1;                       // -1: no loop block; 0: endless
    std::vector<GifWriterFrame> frames;
};

// A GIF89a file of the frames, their image data written with the client's
// own LZW encoder; each frame with a delay, a disposal or a transparent index
// gets a graphic control extension.
std::vector<uint8_t> WriteGif(const GifWriterImage& image);
