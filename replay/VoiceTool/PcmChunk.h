#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace quillbay {

// Captured PCM collects here until a whole chunk of 4,096 bytes is present;
// each whole chunk goes to the encoder.
class PcmChunk {
public:
    static constexpr uint32_t kBytes = 4096;
    using Encode = std::function<void(const uint8_t* pcm, uint32_t length)>;

    void Append(const uint8_t* bytes, uint32_t n, const Encode& encode);
    uint32_t Fill() const { return fill_; }
    const uint8_t* Data() const { return data_.data(); }
    void Clear() { fill_ = 0; }

private:
    std::array<uint8_t, kBytes> data_{};
    uint32_t fill_ = 0;
};

}  // namespace quillbay
