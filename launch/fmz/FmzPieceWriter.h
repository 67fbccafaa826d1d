#pragma once

#include "launch/fmz/FmzIo.h"

#include <vector>

namespace launcher {

// Gathers output bytes and hands them to a sink in whole pieces. Once the
// sink refuses a piece, everything after it is dropped and `failed` says so.
class FmzPieceWriter {
public:
    explicit FmzPieceWriter(const FmzSink& sink) : sink_(sink), buffer_(kFmzPieceSize) {}

    void Put(uint8_t byte) {
        buffer_[size_++] = byte;
        if (size_ == buffer_.size()) Flush();
    }

    void Put(const uint8_t* data, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) Put(data[i]);
    }

    // Hands over what is gathered; false when the sink refused any piece.
    bool Flush() {
        if (size_ > 0 && !failed_) failed_ = !sink_(buffer_.data(), size_);
        size_ = 0;
        return !failed_;
    }

    bool failed() const { return failed_; }

private:
    const FmzSink& sink_;
    std::vector<uint8_t> buffer_;
    std::size_t size_ = 0;
    bool failed_ = false;
};

}  // namespace launcher
