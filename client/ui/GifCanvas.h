#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace korvath {

// A rectangle of a paint's source: `width` x `height` pixels at (left, top),
// all `colour` when `pixels` is empty, else its own pixels row by row.
struct GifPiece {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t colour = 0;
    std::vector<uint32_t> pixels;
};

// A picture of ARGB values (alpha 0 where the host's background shows) kept
// by what it shows: stretches of rows that show the same spans, each span one
// value or pixels of its own. A row with pixels of its own is a stretch of
// one row. Filling a rectangle costs its edges, not its area, so a frame or a
// screen that states a size its data does not fill costs what the data drew.
class GifCanvas {
public:
    // Pixels x0 to x1 - 1 of a row: all `value` when `pixels` is empty.
    struct Span {
        int32_t x0 = 0;
        int32_t x1 = 0;
        uint32_t value = 0;
        std::vector<uint32_t> pixels;
    };
    // Rows from the key to `end` - 1; the spans cover the width in order.
    struct Stretch {
        int32_t end = 0;
        std::vector<Span> spans;
    };

    GifCanvas() = default;
    // Every pixel `value`.
    GifCanvas(int32_t width, int32_t height, uint32_t value);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint32_t At(int32_t x, int32_t y) const;

    // Every pixel of the rectangle x0 … x1 - 1, y0 … y1 - 1 (clipped to the
    // canvas) becomes `value`.
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t value);
    // The pixels from (x, y) on in one row become `pixels`; with `overAlpha`
    // those of alpha 0 leave the canvas as it was.
    void Set(int32_t x, int32_t y, const std::vector<uint32_t>& pixels, bool overAlpha);
    // The rectangle as a canvas of its own, and such a canvas put back at (x, y).
    GifCanvas Part(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
    void Put(const GifCanvas& part, int32_t x, int32_t y);
    void Mirror(bool leftToRight, bool topToBottom);

    // The canvas as pieces that do not overlap and together cover it: rows
    // with pixels of their own next to each other make one piece as wide as
    // those pixels reach, everything else pieces of one colour.
    std::vector<GifPiece> Pieces() const;

private:
    using Stretches = std::map<int32_t, Stretch>;
    // The stretch that starts at row y, split from the one holding it.
    Stretches::iterator StartAt(int32_t y);
    // Joins the stretches from `from` to the one after `last` where they
    // show the same one-value spans.
    void Join(int32_t from, int32_t last);
    static void Replace(std::vector<Span>& spans, Span span);

    int32_t width_ = 0;
    int32_t height_ = 0;
    Stretches stretches_;  // by first row, covering the height in order
};

}  // namespace korvath
