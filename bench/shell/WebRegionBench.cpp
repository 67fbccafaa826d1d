// The popup web window's outline as Display builds it — the mask of the
// corner pieces (GetKekPic) and the region of its non-white pixels
// (CreateInDibRg) — for the head-upload (387 x 160), sign-up (941 x 560) and
// a screen-sized (1900 x 1000) page, beside the same outline made directly
// as the window's rectangle less its four corners, in one run. Goal: the
// screen-sized outline in at most 5 ms.
#include "client/shell/webapi/WindowMask.h"
#include "client/ui/widgets/Zr_cDIBSectionRegion.h"

#include "bench/BenchRatio.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kPiece = 5;

// A 10 x 10 picture of four rounded corner pieces, as the skin's "reuse\mode.bmp".
QImage Corners() {
    QImage image(2 * kPiece, 2 * kPiece, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < 2 * kPiece; ++y) {
        for (int x = 0; x < 2 * kPiece; ++x) {
            const double dx = x < kPiece ? kPiece - (x + 0.5) : (x - kPiece + 0.5);
            const double dy = y < kPiece ? kPiece - (y + 0.5) : (y - kPiece + 0.5);
            if (dx * dx + dy * dy > kPiece * kPiece) image.setPixel(x, y, 0xFFFFFFFFu);
        }
    }
    return image;
}

// The window's size for a page of w x h pixels.
QSize WindowSize(const benchmark::State& state) {
    return QSize(static_cast<int>(state.range(0)) + 20, static_cast<int>(state.range(1)) + 40);
}

void BM_DisplayRegion(benchmark::State& state) {
    const QImage corners = Corners();
    const QSize size = WindowSize(state);
    for (auto _ : state) {
        korvath::Zr_cDIBSectionRegion region;
        region.CreateFromPicture(std::make_shared<const QImage>(korvath::GetKekPic(&corners, size)));
        region.CreateInDibRg(0xFFFFFF);
        benchmark::DoNotOptimize(region.Region());
    }
}

// The region step alone, from a buffer already filled with the picture.
void BM_RegionFromBuffer(benchmark::State& state) {
    const QImage corners = Corners();
    korvath::Zr_cDIBSectionRegion region;
    region.CreateFromPicture(std::make_shared<const QImage>(korvath::GetKekPic(&corners, WindowSize(state))));
    for (auto _ : state) {
        region.CreateInDibRg(0xFFFFFF);
        benchmark::DoNotOptimize(region.Region());
    }
}

void BM_RectangleLessCorners(benchmark::State& state) {
    const QImage corners = Corners();
    const QSize size = WindowSize(state);
    for (auto _ : state) {
        QRegion region(QRect(QPoint(0, 0), size));
        const QPoint places[4] = {{0, 0}, {size.width() - kPiece, 0}, {0, size.height() - kPiece},
                                  {size.width() - kPiece, size.height() - kPiece}};
        for (int piece = 0; piece < 4; ++piece) {
            const int sx = (piece % 2) * kPiece;
            const int sy = (piece / 2) * kPiece;
            for (int y = 0; y < kPiece; ++y) {
                for (int x = 0; x < kPiece; ++x) {
                    if (corners.pixel(sx + x, sy + y) == 0xFFFFFFFFu)
                        region -= QRect(places[piece].x() + x, places[piece].y() + y, 1, 1);
                }
            }
        }
        benchmark::DoNotOptimize(region);
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({387, 160})->Args({941, 560})->Args({1900, 1000})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_DisplayRegion)->Apply(Sizes);
BENCHMARK(BM_RegionFromBuffer)->Apply(Sizes);
BENCHMARK(BM_RectangleLessCorners)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return benchratio::RunAndCompare(argc, argv, {},
                                     {{"outline of a 1900 x 1000 page", "BM_DisplayRegion/1900/1000", 5.0}});
}
