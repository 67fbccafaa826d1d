#pragma once

#include "launch/fmz/FmzIo.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace launcher {

// Hands out the bytes of a source one at a time, pulling them in pieces.
class FmzPieceReader {
public:
    explicit FmzPieceReader(const FmzSource& source) : source_(source), buffer_(kFmzPieceSize) {}

    // From here on hands out at most `count` more bytes.
    void LimitTo(uint64_t count) {
        const std::size_t buffered = end_ - pos_;
        if (buffered >= count) {
            end_ = pos_ + static_cast<std::size_t>(count);
            remaining_ = 0;
        } else {
            remaining_ = count - buffered;
        }
    }

    // False once the input (or its limit) is used up.
    bool Get(uint8_t& byte) {
        if (pos_ == end_ && !Refill()) return false;
        byte = buffer_[pos_++];
        return true;
    }

private:
    bool Refill() {
        if (remaining_ == 0) return false;
        const std::size_t wanted = static_cast<std::size_t>(std::min<uint64_t>(buffer_.size(), remaining_));
        const std::size_t got = std::min(source_(buffer_.data(), wanted), wanted);
        if (got == 0) return false;
        pos_ = 0;
        end_ = got;
        remaining_ -= got;
        return true;
    }

    const FmzSource& source_;
    std::vector<uint8_t> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    uint64_t remaining_ = std::numeric_limits<uint64_t>::max();
};

}  // namespace launcher
