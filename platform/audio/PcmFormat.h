#pragma once

#include <cstdint>

namespace platform::audio {

// Interleaved signed 16-bit PCM.
struct PcmFormat {
    int32_t channels = 2;
    int32_t rate = 11025;

    int32_t BlockAlign() const { return channels * 2; }
    bool operator==(const PcmFormat&) const = default;
};

}  // namespace platform::audio
