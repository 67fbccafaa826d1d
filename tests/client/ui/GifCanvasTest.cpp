#include "client/ui/GifCanvas.h"

#include <gtest/gtest.h>
#include <random>

namespace korvath {
namespace {

// The same picture kept pixel by pixel.
struct Dense {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    uint32_t& At(int32_t x, int32_t y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Every pixel of the canvas, read one by one and read from its pieces, which
// must cover it once.
void ExpectSame(const GifCanvas& canvas, Dense& dense, int step) {
    std::vector<int> covered(dense.pixels.size(), 0);
    std::vector<uint32_t> painted(dense.pixels.size(), 0);
    for (const GifPiece& piece : canvas.Pieces()) {
        ASSERT_TRUE(piece.pixels.empty() || piece.pixels.size() == size_t(piece.width) * size_t(piece.height)) << step;
        for (int32_t y = 0; y < piece.height; ++y) {
            for (int32_t x = 0; x < piece.width; ++x) {
                const size_t at = size_t(piece.top + y) * size_t(dense.width) + size_t(piece.left + x);
                ++covered[at];
                painted[at] = piece.pixels.empty() ? piece.colour : piece.pixels[size_t(y) * size_t(piece.width) + size_t(x)];
            }
        }
    }
    for (int32_t y = 0; y < dense.height; ++y) {
        for (int32_t x = 0; x < dense.width; ++x) {
            const size_t at = size_t(y) * size_t(dense.width) + size_t(x);
            ASSERT_EQ(canvas.At(x, y), dense.pixels[at]) << "step " << step << " at " << x << "," << y;
            ASSERT_EQ(covered[at], 1) << "step " << step << " at " << x << "," << y;
            ASSERT_EQ(painted[at], dense.pixels[at]) << "step " << step << " at " << x << "," << y;
        }
    }
}

// Fills, rows drawn over and through see-through pixels, parts taken and put
// back, and mirrors, against the same picture kept pixel by pixel.
TEST(GifCanvasTest, KeepsWhatAPixelByPixelPictureKeeps) {
    std::mt19937 random(5);
    const auto below = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
    const auto value = [&] { return below(4) == 0 ? 0u : 0xFF000000u | uint32_t(below(3)); };
    GifCanvas canvas(23, 17, 0xFF000000u);
    Dense dense{23, 17, std::vector<uint32_t>(23 * 17, 0xFF000000u)};
    GifCanvas part;
    Dense saved{0, 0, {}};
    int32_t savedX = 0, savedY = 0;
    for (int step = 0; step < 400; ++step) {
        const int32_t x0 = below(30) - 3, y0 = below(24) - 3;
        const int32_t x1 = x0 + below(28), y1 = y0 + below(22);
        switch (below(5)) {
        case 0: {
            const uint32_t v = value();
            canvas.Fill(x0, y0, x1, y1, v);
            for (int32_t y = std::max(y0, 0); y < std::min(y1, 17); ++y)
                for (int32_t x = std::max(x0, 0); x < std::min(x1, 23); ++x) dense.At(x, y) = v;
            break;
        }
        case 1: {
            std::vector<uint32_t> row(size_t(below(26)));
            for (auto& p : row) p = value();
            const bool overAlpha = below(2) == 0;
            canvas.Set(x0, y0, row, overAlpha);
            for (size_t i = 0; i < row.size(); ++i) {
                const int32_t x = x0 + int32_t(i);
                if (x < 0 || x >= 23 || y0 < 0 || y0 >= 17 || (overAlpha && (row[i] >> 24) == 0)) continue;
                dense.At(x, y0) = row[i];
            }
            break;
        }
        case 2:
            part = canvas.Part(x0, y0, x1, y1);
            savedX = std::max(x0, 0);
            savedY = std::max(y0, 0);
            saved = Dense{part.Width(), part.Height(), {}};
            for (int32_t y = 0; y < part.Height(); ++y)
                for (int32_t x = 0; x < part.Width(); ++x) saved.pixels.push_back(dense.At(savedX + x, savedY + y));
            break;
        case 3:
            canvas.Put(part, savedX, savedY);
            for (int32_t y = 0; y < saved.height; ++y)
                for (int32_t x = 0; x < saved.width; ++x) dense.At(savedX + x, savedY + y) = saved.At(x, y);
            break;
        default: {
            const bool across = below(2) == 0, upsideDown = below(2) == 0;
            canvas.Mirror(across, upsideDown);
            const Dense before = dense;
            for (int32_t y = 0; y < 17; ++y)
                for (int32_t x = 0; x < 23; ++x)
                    dense.At(x, y) = before.pixels[size_t(upsideDown ? 16 - y : y) * 23 + size_t(across ? 22 - x : x)];
            break;
        }
        }
        ExpectSame(canvas, dense, step);
        if (HasFatalFailure()) return;
    }
}

// A canvas costs its edges: filling rectangles of a large canvas, each with
// edges of its own, and putting parts of it back keeps a handful of pieces,
// none holding pixels, once a fill covers what came before.
TEST(GifCanvasTest, RectanglesCostTheirEdgesNotTheirArea) {
    GifCanvas canvas(4096, 4096, 0);
    for (int i = 0; i < 100; ++i) {
        canvas.Fill(0, 0, 4096, 4096, 0xFF000001u);
        canvas.Fill(100 + i, 200 + i, 4000 - i, 3000 - i, 0xFF000002u);
        canvas.Put(canvas.Part(0, 0, 2048, 4096), 2048, 0);
    }
    const std::vector<GifPiece> pieces = canvas.Pieces();
    EXPECT_LE(pieces.size(), 6u);
    for (const GifPiece& piece : pieces) EXPECT_TRUE(piece.pixels.empty());
    EXPECT_EQ(canvas.At(2048 + 199, 299), 0xFF000002u);
    EXPECT_EQ(canvas.At(4095, 4095), 0xFF000001u);
}

}  // namespace
}  // namespace korvath
