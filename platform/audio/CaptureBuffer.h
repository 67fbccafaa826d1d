#pragma once

#include <array>
#include <cstdint>

namespace platform::audio {

// One capture buffer: the owner queues it at the input, the input fills it
// and hands it back (full, or partly filled when capture stops).
struct CaptureBuffer {
    static constexpr uint32_t kBytes = 4096;

    std::array<uint8_t, kBytes> data{};
    uint32_t bytesRecorded = 0;
};

}  // namespace platform::audio
