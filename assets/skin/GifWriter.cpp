/*
 * Builds a GIF in memory by appending bytes in file order: screen header, global table, loop
 * block, then each frame's control block, descriptor, local table and image data, and the trailer.
 * Flag bytes that depend on a table are put in as zero and filled in once WriteTable has returned
 * its size bits.
 */
#include "GifWriter.h"

#include "client/ui/GifLzwEncoder.h"

#include <cstddef>

namespace {

// GIF numbers are 16 bits with the low byte first: 300 (0x012C) becomes 2C 01.
void Word(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The table padded to a power of two of at least 2 entries; the packed
// field's size bits.
int WriteTable(std::vector<uint8_t>& out, const std::vector<uint32_t>& colours) {
    // Five colours give bits = 3, a table of 8 entries with three black ones at the end, and a
    // result of 2. Up to 256 colours the result stays within 7, which fits the three-bit field.
    int bits = 1;
    while ((size_t{1} << bits) < colours.size()) ++bits;
    for (size_t i = 0; i < (size_t{1} << bits); ++i) {
        const uint32_t c = i < colours.size() ? colours[i] : 0;
        out.insert(out.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    }
    return bits - 1;
}

}  // namespace

std::vector<uint8_t> WriteGif(const GifWriterImage& image) {
    std::vector<uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
    Word(out, image.width);
    Word(out, image.height);
    const size_t flagsAt = out.size();
    out.insert(out.end(), {0, 0, 0});
    // WriteTable may move the buffer as it grows, so the flag byte is reached by its position, not
    // by a reference taken earlier.
    if (!image.globalColours.empty()) out[flagsAt] = static_cast<uint8_t>(0x80 | WriteTable(out, image.globalColours));
    if (image.loops >= 0) {
        out.insert(out.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1});
        Word(out, image.loops);
        out.push_back(0);
    }
    for (const GifWriterFrame& f : image.frames) {
        if (f.delay != 0 || f.disposal != 0 || f.transparentIndex >= 0) {
            out.insert(out.end(), {0x21, 0xF9, 4,
                                   static_cast<uint8_t>((f.disposal << 2) | (f.transparentIndex >= 0 ? 1 : 0))});
            Word(out, f.delay);
            out.insert(out.end(), {static_cast<uint8_t>(f.transparentIndex >= 0 ? f.transparentIndex : 0), 0});
        }
        out.push_back(0x2C);
        Word(out, f.left);
        Word(out, f.top);
        Word(out, f.width);
        Word(out, f.height);
        const size_t packedAt = out.size();
        out.push_back(0);
        if (!f.localColours.empty()) out[packedAt] = static_cast<uint8_t>(0x80 | WriteTable(out, f.localColours));
        // The LZW code size is 8 even for a small table; Encode is given only the indices, so it
        // has to work with the same size.
        out.push_back(8);
        const std::vector<uint8_t> data = korvath::GifLzwEncoder::Encode(f.indices);
        out.insert(out.end(), data.begin(), data.end());
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}
