#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace platform::audio {

// One block of sound for an output: the owner fills all 4,096 bytes and
// writes it; the output sets `done` once the block has been played (or
// dropped by a reset) and does not touch it afterwards.
struct OutputBlock {
    static constexpr uint32_t kBytes = 4096;

    std::array<uint8_t, kBytes> data{};
    std::atomic<bool> done = false;
};

}  // namespace platform::audio
