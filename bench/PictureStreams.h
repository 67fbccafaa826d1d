#pragma once

// PNG and JPEG streams built byte by byte, for the benchmarks and tests that
// hand the picture reader pictures an encoder would not write: chunks of any
// kind, image data of any length and in any blocks, scans of any progression
// and segments of any kind.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace picturestreams {

using Bytes = std::vector<uint8_t>;

inline void Big32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void Big16(Bytes& out, int value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// One chunk: its length, type, data and check sum.
inline Bytes PngChunk(const char* type, const Bytes& data) {
    Bytes out;
    Big32(out, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Big32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    return out;
}

inline Bytes Deflated(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    out.resize(size);
    return out;
}

// A PNG of 8-bit samples (`colourType` 0 grey, 2 colour) of image data
// `deflated`, the `before` chunks between its header and its data; or whose
// image data inflates to `rows`.
inline Bytes PngOfData(uint32_t width, uint32_t height, int colourType, bool interlaced, const Bytes& deflated,
                       const std::vector<Bytes>& before = {}) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Big32(header, width);
    Big32(header, height);
    header.insert(header.end(), {8, static_cast<uint8_t>(colourType), 0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)});
    const Bytes ihdr = PngChunk("IHDR", header);
    out.insert(out.end(), ihdr.begin(), ihdr.end());
    for (const Bytes& chunk : before) out.insert(out.end(), chunk.begin(), chunk.end());
    const Bytes data = PngChunk("IDAT", deflated);
    const Bytes end = PngChunk("IEND", {});
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

// `raw` and then `zeros` zero bytes, deflated as they come.
inline Bytes DeflatedWithZeros(const Bytes& raw, size_t zeros) {
    z_stream stream{};
    deflateInit(&stream, 9);
    const Bytes none(1 << 20, 0);
    Bytes out;
    Bytes piece(1 << 16);
    const auto put = [&](const uint8_t* data, size_t size, int flush) {
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = piece.data();
            stream.avail_out = static_cast<uInt>(piece.size());
            deflate(&stream, flush);
            out.insert(out.end(), piece.begin(), piece.end() - stream.avail_out);
        } while (stream.avail_out == 0 || stream.avail_in > 0);
    };
    put(raw.data(), raw.size(), Z_NO_FLUSH);
    for (size_t left = zeros; left > 0;) {
        const size_t size = std::min(left, none.size());
        put(none.data(), size, Z_NO_FLUSH);
        left -= size;
    }
    put(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

inline Bytes Png(uint32_t width, uint32_t height, int colourType, bool interlaced, const Bytes& rows,
                 const std::vector<Bytes>& before = {}) {
    return PngOfData(width, height, colourType, interlaced, Deflated(rows), before);
}

// A compressed text chunk whose text is `size` letters.
inline Bytes CompressedText(size_t size) {
    Bytes data{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const Bytes text = Deflated(Bytes(size, 'a'));
    data.insert(data.end(), text.begin(), text.end());
    return PngChunk("zTXt", data);
}

// A zlib stream of `rows` in `blocks` deflate blocks: empty stored ones,
// then the rows in a last stored one (of at most 65,535 bytes).
inline Bytes StoredInBlocks(const Bytes& rows, int blocks) {
    Bytes out{0x78, 0x01};
    for (int i = 1; i < blocks; ++i) out.insert(out.end(), {0, 0, 0, 0xFF, 0xFF});
    const auto size = static_cast<uint16_t>(rows.size());
    out.insert(out.end(), {1, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(~size),
                           static_cast<uint8_t>(~size >> 8)});
    out.insert(out.end(), rows.begin(), rows.end());
    Big32(out, static_cast<uint32_t>(adler32(1, rows.data(), static_cast<uInt>(rows.size()))));
    return out;
}

// Deflate's bits: values from the lowest bit up, codes from their highest.
class DeflateBits {
public:
    void Put(uint32_t value, int count) {
        bits_ |= uint64_t{value} << count_;
        for (count_ += count; count_ >= 8; count_ -= 8, bits_ >>= 8) bytes.push_back(static_cast<uint8_t>(bits_));
    }
    void Code(uint32_t code, int length) {
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1) << (length - 1 - i);
        Put(reversed, length);
    }
    void Align() {
        if (count_ > 0) Put(0, 8 - count_);
    }
    Bytes bytes;

private:
    uint64_t bits_ = 0;
    int count_ = 0;
};

// The canonical codes of a prefix code of these lengths.
inline std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
    std::vector<int> perLength(16, 0);
    for (const int length : lengths) ++perLength[static_cast<size_t>(length)];
    perLength[0] = 0;
    std::vector<uint32_t> next(16, 0);
    for (size_t bits = 1, code = 0; bits < 16; ++bits) next[bits] = static_cast<uint32_t>(code = (code + perLength[bits - 1]) << 1);
    std::vector<uint32_t> codes(lengths.size(), 0);
    for (size_t i = 0; i < lengths.size(); ++i)
        if (lengths[i] > 0) codes[i] = next[static_cast<size_t>(lengths[i])]++;
    return codes;
}

// An empty deflate block with code tables of its own, as large as the format
// allows (a decoder builds them before it finds the block empty), or with
// the fixed ones.
inline void EmptyBlock(DeflateBits& out, bool last, bool ownTables) {
    out.Put(last ? 1 : 0, 1);
    if (!ownTables) {
        out.Put(1, 2);
        out.Put(0, 7);  // the end of the block
        return;
    }
    out.Put(2, 2);
    out.Put(286 - 257, 5);
    out.Put(30 - 1, 5);
    out.Put(19 - 4, 4);
    // The code of code lengths: 13 of 4 bits, 6 of 5; in the order the
    // format sends their lengths.
    std::vector<int> lengthCode(19, 4);
    for (size_t i = 13; i < 19; ++i) lengthCode[i] = 5;
    for (const int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15})
        out.Put(static_cast<uint32_t>(lengthCode[static_cast<size_t>(symbol)]), 3);
    // 286 literals and lengths (226 of 8 bits, 60 of 9) and 30 distances (2
    // of 4 bits, 28 of 5), each length sent as it is.
    std::vector<int> literals(226, 8), distances(2, 4);
    literals.resize(286, 9);
    distances.resize(30, 5);
    const std::vector<uint32_t> lengthCodes = CanonicalCodes(lengthCode);
    for (const std::vector<int>* table : {&literals, &distances})
        for (const int length : *table) out.Code(lengthCodes[static_cast<size_t>(length)], lengthCode[static_cast<size_t>(length)]);
    out.Code(CanonicalCodes(literals)[256], literals[256]);
}

// A zlib stream of `rows` (stored) followed by `empty` empty blocks (see
// EmptyBlock), the last of which ends it.
inline Bytes RowsThenEmptyBlocks(const Bytes& rows, size_t empty, bool ownTables) {
    DeflateBits out;
    out.Put(0x78, 8);
    out.Put(0x01, 8);
    size_t at = 0;
    do {
        const size_t size = std::min<size_t>(rows.size() - at, 65535);
        out.Put(empty == 0 && at + size == rows.size() ? 1 : 0, 1);
        out.Put(0, 2);
        out.Align();
        out.Put(static_cast<uint32_t>(size), 16);
        out.Put(static_cast<uint32_t>(~size & 0xFFFF), 16);
        out.bytes.insert(out.bytes.end(), rows.begin() + static_cast<std::ptrdiff_t>(at),
                         rows.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    } while (at < rows.size());
    for (size_t i = 0; i < empty; ++i) EmptyBlock(out, i + 1 == empty, ownTables);
    out.Align();
    Big32(out.bytes, static_cast<uint32_t>(adler32(1, rows.data(), static_cast<uInt>(rows.size()))));
    return out.bytes;
}

struct JpegScan {
    std::vector<int> components;  // 0-based
    int first, last, high, low;   // the band and the bits
};

// A JPEG of `components` components at full resolution, every table the
// simplest (each coefficient quantised by 1; one code, zero bits, for a
// difference of zero and for the end of a block), whose scans carry zero
// bits enough for every block: a flat grey picture however many scans it has.
inline Bytes Jpeg(int width, int height, int components, bool progressive, const std::vector<JpegScan>& scans) {
    Bytes out{0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0};
    out.insert(out.end(), 64, 1);
    out.insert(out.end(), {0xFF, static_cast<uint8_t>(progressive ? 0xC2 : 0xC0)});
    Big16(out, 8 + 3 * components);
    out.push_back(8);
    Big16(out, height);
    Big16(out, width);
    out.push_back(static_cast<uint8_t>(components));
    for (int c = 0; c < components; ++c) out.insert(out.end(), {static_cast<uint8_t>(c + 1), 0x11, 0});
    out.insert(out.end(), {0xFF, 0xC4, 0, 38});
    for (const uint8_t kind : {0x00, 0x10}) {
        out.push_back(kind);
        out.push_back(1);
        out.insert(out.end(), 15, 0);
        out.push_back(0);
    }
    const size_t blocks = static_cast<size_t>((width + 7) / 8) * static_cast<size_t>((height + 7) / 8);
    for (const JpegScan& scan : scans) {
        out.insert(out.end(), {0xFF, 0xDA});
        Big16(out, 6 + 2 * static_cast<int>(scan.components.size()));
        out.push_back(static_cast<uint8_t>(scan.components.size()));
        for (const int c : scan.components) out.insert(out.end(), {static_cast<uint8_t>(c + 1), 0});
        out.insert(out.end(), {static_cast<uint8_t>(scan.first), static_cast<uint8_t>(scan.last),
                               static_cast<uint8_t>(scan.high << 4 | scan.low)});
        out.insert(out.end(), (2 * blocks * scan.components.size() + 7) / 8 + 1, 0);
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// A JPEG segment: its marker, length and data.
inline Bytes JpegSegment(uint8_t marker, const Bytes& data) {
    Bytes out{0xFF, marker};
    Big16(out, static_cast<int>(data.size()) + 2);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The JPEG with `segments` right after its start marker.
inline Bytes WithSegments(const Bytes& jpeg, const std::vector<Bytes>& segments) {
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    for (const Bytes& segment : segments) out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// The JPEG with its scan number `scan` (from 0) given `times` times in a
// row, header and data alike.
inline Bytes RepeatScan(const Bytes& jpeg, int scan, int times) {
    size_t at = 2;
    int seen = 0;
    while (at + 4 <= jpeg.size()) {
        const uint8_t marker = jpeg[at + 1];
        size_t end = at + 2 + static_cast<size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
        if (marker == 0xDA) {
            while (end + 1 < jpeg.size() &&
                   !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] < 0xD0 || jpeg[end + 1] > 0xD7))) {
                ++end;
            }
            if (seen++ == scan) {
                Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
                for (int i = 0; i < times; ++i)
                    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at),
                               jpeg.begin() + static_cast<std::ptrdiff_t>(end));
                out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(end), jpeg.end());
                return out;
            }
        }
        at = end;
    }
    return jpeg;
}

}  // namespace picturestreams
