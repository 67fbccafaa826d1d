#pragma once

#include <cstdint>
#include <memory>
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

// A stored pack as handed out: shared and never changed once stored, so a
// reader keeps it whole while the container drops or trims its own.
using PackRef = std::shared_ptr<const StoredPack>;

}  // namespace quillbay
