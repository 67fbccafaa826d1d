#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The colour indices of an image as its data reached them: the rows the data
// wrote are made as it writes them, in the data's order (interlaced: by
// passes), and every other row is index 0 without being made. An image that
// states a large size and whose data stops early costs the rows written,
// never its stated size.
class ImageRows {
public:
    ImageRows() = default;
    ImageRows(int32_t width, int32_t height, bool interlaced);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // Row y (Width() indices), or null for a row the data did not reach or
    // one outside the image: such a row is all index 0.
    const uint8_t* Row(int32_t y) const;
    uint8_t At(int32_t x, int32_t y) const;

    // The rows made, in the data's order: the k-th of them and the image row
    // it shows.
    int32_t RowsMade() const;
    uint8_t* MadeRow(int32_t k) { return pixels_.data() + Offset(k); }
    const uint8_t* MadeRow(int32_t k) const { return pixels_.data() + Offset(k); }
    int32_t ImageRowOf(int32_t k) const;
    // The rows from the first to the last row made, in image order: from
    // `first` to `end` - 1 (first == end when none was made). Interlaced
    // data leaves rows between them unmade.
    void MadeSpan(int32_t& first, int32_t& end) const;

    // Row k of the data's order for writing; it and the rows before it are
    // made (index 0) when they were not yet.
    uint8_t* MakeRow(int32_t k);

    // Mirrors the image in place: left to right turns the rows made, top to
    // bottom turns the order in which rows are found.
    void Mirror(bool leftToRight, bool topToBottom);

private:
    size_t Offset(int32_t k) const { return static_cast<size_t>(k) * static_cast<size_t>(width_); }
    // The row of the data's order that image row y is, before mirroring.
    int32_t DataRowOf(int32_t y) const;

    int32_t width_ = 0;
    int32_t height_ = 0;
    bool interlaced_ = false;
    bool upsideDown_ = false;
    std::vector<uint8_t> pixels_;  // RowsMade() rows of Width() indices
};

}  // namespace platform
