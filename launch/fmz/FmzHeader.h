#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace launcher {

// The 12-byte record at the start of every FMZ file, fields packed without
// gaps, little-endian: "FMZ", header length, a reserved byte, the uncompressed
// length and the revision of the program that wrote the file.
struct FmzHeader {
    static constexpr std::size_t kSize = 12;

    int16_t headerLength = kSize;
    uint8_t reserved = 0;
    int32_t uncompressedLength = 0;
    int16_t writerVersion = 0;

    std::array<uint8_t, kSize> ToBytes() const;
    // Reads the fields; the magic is checked by `HasMagic`.
    static FmzHeader FromBytes(std::span<const uint8_t, kSize> bytes);
    // True when `bytes` begins with "FMZ".
    static bool HasMagic(std::span<const uint8_t> bytes);
};

}  // namespace launcher
