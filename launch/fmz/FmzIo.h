#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>

namespace launcher {

// Input and output move in pieces of this many bytes.
inline constexpr std::size_t kFmzPieceSize = 40960;

// Fills up to `capacity` bytes of `buffer` with the next input bytes and
// returns how many it gave; 0 means the input ended or could not be read.
using FmzSource = std::function<std::size_t(uint8_t* buffer, std::size_t capacity)>;
// Stores the next `size` output bytes; false when they could not be stored.
using FmzSink = std::function<bool(const uint8_t* data, std::size_t size)>;
// Receives the fraction done, 0 to 1.
using FmzProgress = std::function<void(float fraction)>;

// A source over bytes in memory.
class FmzBufferSource {
public:
    explicit FmzBufferSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::size_t operator()(uint8_t* buffer, std::size_t capacity) {
        const std::size_t count = std::min(capacity, bytes_.size() - offset_);
        if (count > 0) std::memcpy(buffer, bytes_.data() + offset_, count);
        offset_ += count;
        return count;
    }

private:
    std::span<const uint8_t> bytes_;
    std::size_t offset_ = 0;
};

}  // namespace launcher
