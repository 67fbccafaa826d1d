// A chat face's file read into its picture (FacePictures::FromRichText): a
// file at the face-file limit (64 KB), its picture group's hex broken by
// blanks and line ends as a word processor may write it, beside the file
// holding the same 24 x 24 picture in plain hex, by the time per byte of the
// file: goal at most 2x, the scan costs what the file holds. Both must give
// the same picture.
#include "bench/BenchRatio.h"
#include "client/social/FacePictures.h"
#include "platform/picture/PictureLimits.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <optional>

namespace {

QByteArray Png() {
    QImage face(24, 24, QImage::Format_ARGB32);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.setBrush(QColor(250, 200, 40));
    painter.drawEllipse(1, 1, 22, 22);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    face.save(&buffer, "PNG");
    return buffer.data();
}

// The face file, its hex spread with blanks until the file is `bytes` long
// (0: plain hex).
QByteArray FaceFile(std::size_t bytes) {
    const QByteArray head = "{\\rtf1\\ansi{\\pict\\pngblip\\picw24\\pich24 ";
    const QByteArray tail = "}}";
    const QByteArray hex = Png().toHex();
    if (bytes == 0) return head + hex + tail;
    const qsizetype blanks = static_cast<qsizetype>(bytes) - head.size() - hex.size() - tail.size();
    const qsizetype gap = blanks / (hex.size() / 2);
    QByteArray spread;
    for (qsizetype i = 0; i < hex.size(); i += 2) spread += hex.mid(i, 2) + QByteArray(gap - 1, ' ') + '\n';
    spread += QByteArray(blanks - gap * (hex.size() / 2), ' ');
    return head + spread + tail;
}

void BM_FaceFile(benchmark::State& state, std::size_t bytes) {
    const QByteArray file = FaceFile(bytes);
    std::optional<QImage> face;
    for (auto _ : state) face = korvath::FacePictures::FromRichText(file, nullptr);
    if (!face) state.SkipWithError("no picture");
    benchratio::Digest digest;
    if (face) {
        const QImage pixels = face->convertToFormat(QImage::Format_ARGB32);
        digest.Number(pixels.width()).Number(pixels.height()).Add(pixels.constBits(), pixels.sizeInBytes());
    }
    state.counters["picture"] = digest.Value();
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    benchmark::RegisterBenchmark("BM_FaceFile/atTheLimit", BM_FaceFile, platform::kMaxFaceFileBytes)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_FaceFile/plain", BM_FaceFile, std::size_t{0})->Unit(benchmark::kMicrosecond);
    return benchratio::RunAndCompare(argc, argv,
                                     {{"face file per byte, at the 64 KB limit / plain hex", "BM_FaceFile/atTheLimit",
                                       "BM_FaceFile/plain", false, 2.0, {"picture"}, false,
                                       double(FaceFile(platform::kMaxFaceFileBytes).size()), double(FaceFile(0).size())}});
}
