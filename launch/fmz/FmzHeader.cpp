/*
 * Converts the header between its fields and its 12 bytes, shifting byte by byte so that neither
 * the host's byte order nor struct padding matters. FromBytes takes any values, so range checks
 * are left to its callers.
 */
#include "launch/fmz/FmzHeader.h"

namespace launcher {
namespace {

constexpr std::array<uint8_t, 3> kMagic{'F', 'M', 'Z'};

void PutLe(uint8_t* at, uint32_t value, int bytes) {
    // The lowest byte goes first: 300 in 4 bytes becomes 2C 01 00 00.
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLe(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return value;
}

}  // namespace

std::array<uint8_t, FmzHeader::kSize> FmzHeader::ToBytes() const {
    std::array<uint8_t, kSize> bytes{};
    bytes[0] = kMagic[0];
    bytes[1] = kMagic[1];
    bytes[2] = kMagic[2];
    PutLe(&bytes[3], static_cast<uint16_t>(headerLength), 2);
    bytes[5] = reserved;
    PutLe(&bytes[6], static_cast<uint32_t>(uncompressedLength), 4);
    PutLe(&bytes[10], static_cast<uint16_t>(writerVersion), 2);
    return bytes;
}

FmzHeader FmzHeader::FromBytes(std::span<const uint8_t, kSize> bytes) {
    FmzHeader header;
    // The cast restores the sign: the bytes FF FF read back as -1.
    header.headerLength = static_cast<int16_t>(GetLe(&bytes[3], 2));
    header.reserved = bytes[5];
    header.uncompressedLength = static_cast<int32_t>(GetLe(&bytes[6], 4));
    header.writerVersion = static_cast<int16_t>(GetLe(&bytes[10], 2));
    return header;
}

bool FmzHeader::HasMagic(std::span<const uint8_t> bytes) {
    // The size is tested first, so an empty or short span is never indexed.
    return bytes.size() >= kMagic.size() && bytes[0] == kMagic[0] && bytes[1] == kMagic[1] && bytes[2] == kMagic[2];
}

}  // namespace launcher
