#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace korvath {

// The GIF flavour of LZW for 8-bit colour indices (minimum code size 8):
// codes of 9 to 12 bits packed least significant bit first into sub-blocks
// of at most 254 bytes, each preceded by its size. The dictionary is a
// 5003-entry open-addressing hash table; when it has handed out code 4095 the
// next new string writes a clear code, still 12 bits wide, and starts over.
class GifLzwEncoder {
public:
    // The image data of `indices` (taken in order) as size-prefixed
    // sub-blocks, without the block terminator.
    static std::vector<uint8_t> Encode(const std::vector<uint8_t>& indices);

private:
    explicit GifLzwEncoder(std::vector<uint8_t>& out) : out_(out) {}
    void Run(const std::vector<uint8_t>& indices);
    void ClearTable();
    // Appends one code; -1 writes what is pending.
    void WriteLzwCode(int32_t code);

    static constexpr int32_t kTableSize = 5003;

    std::vector<uint8_t>& out_;
    std::array<int32_t, kTableSize> keys_{};
    std::array<int32_t, kTableSize> codes_{};
    int32_t codeWidth_ = 9;
    int32_t maxCode_ = 511;
    int32_t nextCode_ = 258;
    uint32_t bits_ = 0;
    int32_t bitCount_ = 0;
    std::array<uint8_t, 255> block_{};  // byte 0 receives the sub-block's size
    int32_t blockPos_ = 1;
};

}  // namespace korvath
