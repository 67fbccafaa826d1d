#pragma once

#include <cstdint>
#include <vector>

namespace quillbay {

// One pack of a pack stream: a 6-byte head (u16 payload size, u32 time in ms,
// little-endian) and the payload.
struct StoredPack {
    static constexpr uint32_t kHeadSize = 6;

    uint16_t size = 0;
    uint32_t time = 0;
    std::vector<uint8_t> payload;
};

}  // namespace quillbay
