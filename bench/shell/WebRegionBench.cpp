// The popup web window's outline as Display builds it — the mask of the
// corner pieces (GetKekPic) and the region of its non-white pixels
// (CreateInDibRg) — for the head-upload (387 x 160), sign-up (941 x 560) and
// a screen-sized (1900 x 1000) page, beside the same outline made directly
// as the window's rectangle less its four corners, in one run. Goal: the
// screen-sized outline in at most 5 ms. Every side must make the same
// outline. The heap runs with the client's thresholds: with the C library's
// own, the buffer of each pass went back to the system and faulted in again
// on the next, which the client never pays. The short run makes the
// head-upload page's outline.
#include "client/app/HeapThresholds.h"
#include "client/shell/webapi/WindowMask.h"
#include "client/ui/widgets/Zr_cDIBSectionRegion.h"

#include "bench/BenchRatio.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The outline a side made: its rectangles, in the region's order.
void Report(benchmark::State& state, const std::optional<QRegion>& region) {
    benchratio::Digest digest;
    for (const QRect& r : region.value_or(QRegion())) digest.Number(r.x()).Number(r.y()).Number(r.width()).Number(r.height());
    state.counters["rects"] = region ? region->rectCount() : -1;
    state.counters["outline"] = digest.Value();
}

void BM_DisplayRegion(benchmark::State& state) {
    const QImage corners = Corners();
    const QSize size = WindowSize(state);
    std::optional<QRegion> made;
    for (auto _ : state) {
        korvath::Zr_cDIBSectionRegion region;
        region.CreateFromPicture(std::make_shared<const QImage>(korvath::GetKekPic(&corners, size)));
        region.CreateInDibRg(0xFFFFFF);
        made = region.Region();
        benchmark::DoNotOptimize(made);
    }
    Report(state, made);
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
    Report(state, region.Region());
}

void BM_RectangleLessCorners(benchmark::State& state) {
    const QImage corners = Corners();
    const QSize size = WindowSize(state);
    QRegion made;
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
        made = region;
    }
    Report(state, made);
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    // The client's own thresholds (see the top of this file).
    korvath::SetHeapThresholds();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::vector<std::pair<int, int>> pages =
        benchratio::Sizes<std::pair<int, int>>({{387, 160}, {941, 560}, {1900, 1000}}, {{387, 160}});
    std::vector<benchratio::Comparison> comparisons;
    for (const auto& [name, run] : {std::pair{"BM_DisplayRegion", &BM_DisplayRegion},
                                    std::pair{"BM_RegionFromBuffer", &BM_RegionFromBuffer},
                                    std::pair{"BM_RectangleLessCorners", &BM_RectangleLessCorners}}) {
        for (const auto& [w, h] : pages)
            benchmark::RegisterBenchmark(name, run)->Args({w, h})->Unit(benchmark::kMicrosecond);
    }
    for (const auto& [w, h] : pages) {
        const std::string page = "/" + std::to_string(w) + "/" + std::to_string(h);
        for (const std::string ours : {"BM_DisplayRegion", "BM_RegionFromBuffer"}) {
            comparisons.push_back({ours + " / the rectangle less its corners, page " + page.substr(1), ours + page,
                                   "BM_RectangleLessCorners" + page, false, 0, {"rects", "outline"}});
        }
    }
    const auto& [w, h] = pages.back();
    return benchratio::RunAndCompare(argc, argv, comparisons,
                                     {{"outline of a " + std::to_string(w) + " x " + std::to_string(h) + " page",
                                       "BM_DisplayRegion/" + std::to_string(w) + "/" + std::to_string(h), 5.0}});
}
