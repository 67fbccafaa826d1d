#include "platform/picture/GifDecoder.h"

#include <array>

namespace platform {
namespace {

constexpr int kMaxCodes = 4096;

// Reads codes least significant bit first.
class CodeReader {
public:
    explicit CodeReader(const std::vector<uint8_t>& data) : data_(data) {}
    // -1 at the end of the data.
    int Next(int width) {
        while (bitCount_ < width) {
            if (pos_ >= data_.size()) return -1;
            bits_ |= static_cast<uint32_t>(data_[pos_++]) << bitCount_;
            bitCount_ += 8;
        }
        const int code = static_cast<int>(bits_ & ((1u << width) - 1));
        bits_ >>= width;
        bitCount_ -= width;
        return code;
    }

private:
    const std::vector<uint8_t>& data_;
    size_t pos_ = 0;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
};

// Hands out the rows in the order the image data fills them.
class RowOrder {
public:
    RowOrder(int32_t height, bool interlaced) : height_(height), interlaced_(interlaced) {}
    // The next row, or -1 when every row is filled.
    int32_t Next() {
        if (!interlaced_) return next_ < height_ ? next_++ : -1;
        static constexpr std::array<int32_t, 4> kStart{0, 4, 2, 1};
        static constexpr std::array<int32_t, 4> kStep{8, 8, 4, 2};
        while (pass_ < 4) {
            if (next_ < 0) next_ = kStart[static_cast<size_t>(pass_)];
            if (next_ < height_) {
                const int32_t row = next_;
                next_ += kStep[static_cast<size_t>(pass_)];
                return row;
            }
            ++pass_;
            next_ = -1;
        }
        return -1;
    }

private:
    int32_t height_;
    bool interlaced_;
    int pass_ = 0;
    int32_t next_ = 0;
};

}  // namespace

bool DecodeGifImageData(const std::vector<uint8_t>& data, int minCodeSize, int32_t width, int32_t height,
                        bool interlaced, std::vector<uint8_t>& indices) {
    indices.clear();
    if (minCodeSize < 1 || minCodeSize > 8 || !WithinPictureLimits(width, height, data.size())) return false;
    indices.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (width <= 0 || height <= 0) return true;

    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::array<uint16_t, kMaxCodes> prefix{};
    std::array<uint8_t, kMaxCodes> suffix{};
    std::array<uint8_t, kMaxCodes> first{};
    for (int code = 0; code < clear; ++code) {
        suffix[static_cast<size_t>(code)] = static_cast<uint8_t>(code);
        first[static_cast<size_t>(code)] = static_cast<uint8_t>(code);
    }
    std::array<uint8_t, kMaxCodes> stack{};

    RowOrder rows(height, interlaced);
    int32_t row = rows.Next();
    int32_t x = 0;
    auto put = [&](uint8_t index) {
        if (row < 0) return;
        indices[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)] = index;
        if (++x == width) {
            x = 0;
            row = rows.Next();
        }
    };

    CodeReader reader(data);
    int width_ = minCodeSize + 1;
    int next = end + 1;
    int previous = -1;
    while (row >= 0) {
        const int code = reader.Next(width_);
        if (code < 0 || code == end) break;
        if (code == clear) {
            width_ = minCodeSize + 1;
            next = end + 1;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code >= clear) break;
            put(static_cast<uint8_t>(code));
            previous = code;
            continue;
        }
        if (code > next || (code == next && next >= kMaxCodes)) break;
        // The string of `code`, or for the code being defined right now the
        // previous string followed by its own first index.
        size_t depth = 0;
        int walk = code;
        if (code == next) {
            stack[depth++] = first[static_cast<size_t>(previous)];
            walk = previous;
        }
        while (walk >= clear) {
            stack[depth++] = suffix[static_cast<size_t>(walk)];
            walk = prefix[static_cast<size_t>(walk)];
        }
        stack[depth++] = static_cast<uint8_t>(walk);
        const uint8_t head = static_cast<uint8_t>(walk);
        while (depth > 0) put(stack[--depth]);

        if (next < kMaxCodes) {
            prefix[static_cast<size_t>(next)] = static_cast<uint16_t>(previous);
            suffix[static_cast<size_t>(next)] = head;
            first[static_cast<size_t>(next)] = first[static_cast<size_t>(previous)];
            ++next;
            if (next == (1 << width_) && width_ < 12) ++width_;
        }
        previous = code;
    }
    return true;
}

}  // namespace platform
