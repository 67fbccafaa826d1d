#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::tessin {

// One game-link message as it travels on the socket: a 16-byte head of four
// little-endian 32-bit fields (type, value a, value b, text length) and the
// text bytes, without a terminating zero.
struct TessinFrame {
    static constexpr size_t kHeadSize = 16;

    int32_t type = 0;
    int32_t a = 0;
    int32_t b = 0;
    std::string text;

    std::vector<uint8_t> Encode() const;
};

// Takes frames off the front of a byte stream.
class TessinFrameReader {
public:
    enum class Result { kFrame, kNeedMore, kOversized };

    explicit TessinFrameReader(size_t maxText) : maxText_(maxText) {}

    void Append(const uint8_t* bytes, size_t count) { buffer_.insert(buffer_.end(), bytes, bytes + count); }
    // kOversized when the next frame announces more text than the reader
    // takes; the stream cannot be trusted after that.
    Result Next(TessinFrame& frame);
    void Clear() { buffer_.clear(); }
    // True while part of a frame waits for the rest.
    bool Holding() const { return !buffer_.empty(); }

private:
    size_t maxText_;
    std::vector<uint8_t> buffer_;
};

}  // namespace platform::tessin
