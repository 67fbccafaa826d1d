#include "platform/picture/PngChunks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <zlib.h>

namespace platform {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t PngNumber(const uint8_t* at) {
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

bool IsPngChunk(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

void AppendPngNumber(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk of `type` holding `data`, with its check sum.
void AppendPngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    AppendPngNumber(out, static_cast<uint32_t>(data.size()));
    const size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong sum = crc32(0, out.data() + from, 4);
    for (size_t done = 0; done < data.size();) {
        const uInt piece = static_cast<uInt>(std::min<size_t>(data.size() - done, size_t{1} << 30));
        sum = crc32(sum, data.data() + done, piece);
        done += piece;
    }
    AppendPngNumber(out, static_cast<uint32_t>(sum));
}

// Bits a pixel takes for the header's colour type and depth, 0 for a
// combination the format does not define.
int PngPixelBits(int colourType, int depth) {
    const bool anyDepth = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    switch (colourType) {
        case 0: return anyDepth ? depth : 0;
        case 2: return depth == 8 || depth == 16 ? 3 * depth : 0;
        case 3: return anyDepth && depth != 16 ? depth : 0;
        case 4: return depth == 8 || depth == 16 ? 2 * depth : 0;
        case 6: return depth == 8 || depth == 16 ? 4 * depth : 0;
        default: return 0;
    }
}

// The rows of a picture's image data: the bytes they inflate to (each row
// its filter byte and its pixels) and how many rows there are, by passes
// when interlaced.
struct PngRows {
    uint64_t bytes = 0;
    uint64_t count = 0;
};

PngRows PngRowsOf(uint64_t width, uint64_t height, int pixelBits, bool interlaced) {
    PngRows all;
    const auto add = [&](uint64_t across, uint64_t down) {
        if (across == 0 || down == 0) return;
        all.bytes += down * (1 + (across * static_cast<uint64_t>(pixelBits) + 7) / 8);
        all.count += down;
    };
    if (!interlaced) {
        add(width, height);
        return all;
    }
    // The seven passes: first column and row, and their steps.
    constexpr std::array<std::array<uint64_t, 4>, 7> passes{
        {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
    for (const auto& [x, y, dx, dy] : passes) {
        add(width > x ? (width - x + dx - 1) / dx : 0, height > y ? (height - y + dy - 1) / dy : 0);
    }
    return all;
}

// How many deflate blocks image data of `rows` may come in. A reader pays
// for each block whatever it gives: an empty one is 10 bits, and one with
// code tables of its own costs it microseconds to set up (16 MiB of either
// cost it a quarter of a second). An encoder ends a block when its buffer of
// symbols fills, each symbol at least a byte of the rows (zlib's smallest
// buffer holds 127, and PNG optimisers keep what it makes where it comes out
// smallest), and, flushing at every row, ends one there and writes up to two
// empty ones.
uint64_t PngMostBlocks(const PngRows& rows) { return 4 * rows.count + rows.bytes / 100 + 16; }

// Inflates the image data as its chunks come, counting what it gives against
// what the rows need and the blocks it comes in against what they may.
class IdatInflater {
public:
    explicit IdatInflater(const PngRows& rows) : most_(rows.bytes), mostBlocks_(PngMostBlocks(rows)) {
        failed_ = inflateInit(&stream_) != Z_OK;
    }
    ~IdatInflater() { inflateEnd(&stream_); }
    IdatInflater(const IdatInflater&) = delete;
    IdatInflater& operator=(const IdatInflater&) = delete;

    // How many of the `size` bytes at `data` belong to the stream: all of
    // them until it ends, none after. None when the data so far inflates to
    // more than the rows need, comes in more blocks than they may, or does
    // not inflate.
    std::optional<size_t> Take(const uint8_t* data, size_t size) {
        size_t used = 0;
        while (used < size && !ended_ && Fine()) {
            const uInt piece = static_cast<uInt>(std::min<size_t>(size - used, size_t{1} << 30));
            stream_.next_in = const_cast<Bytef*>(data + used);
            stream_.avail_in = piece;
            while (stream_.avail_in > 0 && !ended_ && Fine()) {
                stream_.next_out = scratch_.data();
                stream_.avail_out = static_cast<uInt>(scratch_.size());
                // One block at most a call, so that the blocks are counted.
                const int result = inflate(&stream_, Z_BLOCK);
                made_ += scratch_.size() - stream_.avail_out;
                ended_ = result == Z_STREAM_END;
                failed_ = result != Z_OK && !ended_;
                if (stream_.data_type & 128) ++boundaries_;
            }
            used += piece - stream_.avail_in;
        }
        if (!Fine()) return std::nullopt;
        return used;
    }
    // Why Take gave none.
    std::string Refusal(const std::string& sides) const {
        if (failed_) return "the PNG's image data does not inflate";
        if (made_ > most_) return "the PNG's image data inflates to more than the rows of its " + sides + " pixels";
        return "the PNG's image data comes in more deflate blocks (" + std::to_string(Blocks()) +
               ") than the rows of its " + sides + " pixels need";
    }

private:
    // The stops at a block's end: the first is the end of the stream's header.
    uint64_t Blocks() const { return boundaries_ > 0 ? boundaries_ - 1 : 0; }
    bool Fine() const { return !failed_ && made_ <= most_ && Blocks() <= mostBlocks_; }

    z_stream stream_{};
    uint64_t most_;
    uint64_t mostBlocks_;
    uint64_t made_ = 0;
    uint64_t boundaries_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    std::array<Bytef, 65536> scratch_{};
};

// The bytes of transparency a picture of `colourType` may give: a grey
// level, a colour, or an alpha for each of its `paletteColours`; none for
// colour types that carry alpha of their own.
size_t PngTransparencyBytes(int colourType, size_t paletteColours) {
    switch (colourType) {
        case 0: return 2;
        case 2: return 6;
        case 3: return paletteColours;
        default: return 0;
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> PngPixelChunks(const uint8_t* bytes, size_t length, const PictureLimit& limit,
                                                   std::string* why) {
    const auto refuse = [why](std::string reason) -> std::optional<std::vector<uint8_t>> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (length < 8 + 8 + 13 || std::memcmp(bytes, kPngSignature, 8) != 0 || PngNumber(bytes + 8) != 13 ||
        !IsPngChunk(bytes + 12, "IHDR")) {
        return refuse("the PNG does not start with its header");
    }
    const uint8_t* header = bytes + 16;
    if (std::string sides = SidesRefusal(PngNumber(header), PngNumber(header + 4), limit); !sides.empty()) {
        return refuse(std::move(sides));
    }
    const int colourType = header[9];
    const int pixelBits = PngPixelBits(colourType, header[8]);
    if (pixelBits == 0 || header[12] > 1) return refuse("the PNG states a pixel format the format does not define");
    const std::string sides = std::to_string(PngNumber(header)) + " x " + std::to_string(PngNumber(header + 4));
    IdatInflater image(PngRowsOf(PngNumber(header), PngNumber(header + 4), pixelBits, header[12] == 1));

    // The chunks before the image data, then its data as one chunk (however
    // many chunks it came in: a reader pays for each) up to the end of its
    // stream, then the end.
    std::vector<uint8_t> kept(bytes, bytes + 8);
    std::vector<uint8_t> data;
    size_t paletteColours = 0;
    bool palette = false, transparency = false, ended = false;
    size_t at = 8;
    while (at + 12 <= length && !ended) {
        const uint32_t size = PngNumber(bytes + at);
        const uint8_t* type = bytes + at + 4;
        if (size > length - at - 12) break;  // cut: the stream ends before it
        const size_t end = at + 12 + size;
        const bool early = IsPngChunk(type, "IHDR") ? at == 8 : IsPngChunk(type, "PLTE") || IsPngChunk(type, "tRNS");
        ended = IsPngChunk(type, "IEND");
        // A reader shows one palette, and only in a picture of palette
        // colours, and one transparency of the size the colours give it. It
        // passes over the others, or refuses a second palette where this
        // shows the first; a palette of more than 256 colours it refuses.
        bool keep = early && data.empty();
        if (IsPngChunk(type, "PLTE")) {
            keep = keep && colourType == 3 && !palette;
            if (keep && size > 3 * 256) {
                return refuse("the PNG's palette of " + std::to_string(size) + " bytes is more than 256 colours");
            }
            palette = palette || keep;
            if (keep) paletteColours = size / 3;
        } else if (IsPngChunk(type, "tRNS")) {
            const size_t most = PngTransparencyBytes(colourType, paletteColours);
            keep = keep && !transparency && size > 0 && (colourType == 3 ? size <= most : size == most);
            transparency = transparency || keep;
        }
        if (IsPngChunk(type, "IDAT")) {
            const std::optional<size_t> used = image.Take(type + 4, size);
            if (!used) return refuse(image.Refusal(sides));
            data.insert(data.end(), type + 4, type + 4 + *used);
        } else if (keep) {
            kept.insert(kept.end(), bytes + at, bytes + end);
        } else if (!early && !ended && !(type[0] >= 'a' && type[0] <= 'z')) {
            // Ancillary chunks have a lower-case first letter.
            return refuse("the PNG holds a chunk \"" + std::string(reinterpret_cast<const char*>(type), 4) +
                          "\" that no reader shows");
        }
        at = end;
    }
    if (!data.empty()) AppendPngChunk(kept, "IDAT", data);
    if (ended) AppendPngChunk(kept, "IEND", {});
    return kept;
}

}  // namespace platform
