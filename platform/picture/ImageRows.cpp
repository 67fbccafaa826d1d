#include "platform/picture/ImageRows.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

// Interlaced data holds the rows in four passes: every eighth row from row
// 0, every eighth from row 4, every fourth from row 2, every second from
// row 1.
constexpr std::array<int32_t, 4> kPassStart{0, 4, 2, 1};
constexpr std::array<int32_t, 4> kPassStep{8, 8, 4, 2};

int32_t PassRows(size_t pass, int32_t height) {
    return height > kPassStart[pass] ? (height - kPassStart[pass] + kPassStep[pass] - 1) / kPassStep[pass] : 0;
}

// The image row of row k of interlaced data.
int32_t InterlacedRow(int32_t k, int32_t height) {
    for (size_t pass = 0; pass < kPassStart.size(); ++pass) {
        const int32_t rows = PassRows(pass, height);
        if (k < rows) return kPassStart[pass] + kPassStep[pass] * k;
        k -= rows;
    }
    return height;
}

}  // namespace

ImageRows::ImageRows(int32_t width, int32_t height, bool interlaced)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), interlaced_(interlaced) {}

int32_t ImageRows::RowsMade() const {
    return width_ > 0 ? static_cast<int32_t>(pixels_.size() / static_cast<size_t>(width_)) : 0;
}

int32_t ImageRows::DataRowOf(int32_t y) const {
    if (!interlaced_) return y;
    int32_t before = 0;
    for (size_t pass = 0; pass < kPassStart.size(); ++pass) {
        if (y % kPassStep[pass] == kPassStart[pass]) return before + y / kPassStep[pass];
        before += PassRows(pass, height_);
    }
    return height_;
}

const uint8_t* ImageRows::Row(int32_t y) const {
    if (y < 0 || y >= height_) return nullptr;
    const int32_t k = DataRowOf(upsideDown_ ? height_ - 1 - y : y);
    return k < RowsMade() ? MadeRow(k) : nullptr;
}

uint8_t ImageRows::At(int32_t x, int32_t y) const {
    const uint8_t* row = x >= 0 && x < width_ ? Row(y) : nullptr;
    return row ? row[x] : 0;
}

int32_t ImageRows::ImageRowOf(int32_t k) const {
    const int32_t y = interlaced_ ? InterlacedRow(k, height_) : k;
    return upsideDown_ ? height_ - 1 - y : y;
}

void ImageRows::MadeSpan(int32_t& first, int32_t& end) const {
    const int32_t made = RowsMade();
    first = end = 0;
    if (made == 0) return;
    // Row 0 comes first in either order; the last row is the last one made
    // of some pass.
    int32_t last = 0;
    int32_t passEnd = 0;
    for (size_t pass = 0; pass < kPassStart.size() && interlaced_; ++pass) {
        passEnd += PassRows(pass, height_);
        if (passEnd <= made) last = std::max(last, InterlacedRow(passEnd - 1, height_));
    }
    last = std::max(last, interlaced_ ? InterlacedRow(made - 1, height_) : made - 1);
    first = upsideDown_ ? height_ - 1 - last : 0;
    end = upsideDown_ ? height_ : last + 1;
}

uint8_t* ImageRows::MakeRow(int32_t k) {
    if (k >= RowsMade()) pixels_.resize(Offset(k + 1), 0);
    return MadeRow(k);
}

void ImageRows::Mirror(bool leftToRight, bool topToBottom) {
    if (leftToRight) {
        for (int32_t k = 0; k < RowsMade(); ++k) std::reverse(MadeRow(k), MadeRow(k) + width_);
    }
    if (topToBottom) upsideDown_ = !upsideDown_;
}

}  // namespace platform
