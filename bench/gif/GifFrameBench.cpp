// A GIF frame of 34,560 x 256 pixels on a 16 x 16 screen beside its twin, the
// frame cut to the screen, in the same run: the animated view loads the file
// (a 16 x 16 frame, then the big one), paints each frame and takes each back
// as a picture, as a window showing it does (goal: at most 2x the twin); and
// the picture loader decodes the frame alone on its screen. The big frame's
// data spells strings as long as the code table allows (7.5 KB of codes):
// its pixels outside the screen are neither stored, nor painted, nor encoded
// again, but its codes up to the last pixel shown (about 1,000 of them,
// through row 16) must be read. The loader does little else, so beside a
// twin of a few codes its ratio shows what reading them costs (for scale).
// The same pair at the picture loader's bound, a frame of 8,192 x 8,192
// (64 Mi pixels, 45 KB of codes), shows that a frame's size costs nothing
// beyond its codes up to the last pixel shown. Both sides must show the same
// pixels. The heap runs with the thresholds the client sets at its start
// (without them the C library gives the 45 KB of codes back to the system
// and takes them again at every load). The short run uses frames of
// 3,456 x 256 and 8,192 x 8,192.
//
// A GIF stating a 4,096 x 4,096 screen (about 6.2 KB, 12.4 KB with two
// frames) whose frames are as large and hold data that ends at once (an end
// code, then the zeros the picture limits ask of that size) beside its twin,
// the same bytes with frames of 16 x 16: the view loads it, paints each
// frame and takes each back as a picture, and the picture loader takes in
// the one-frame file. The stated size is honoured (the view is 4,096 x 4,096
// pixels, the picture as large) but costs nothing its codes do not spell:
// goal at most 2x the twin and at most 20 MB more memory. Both sides must
// draw the same pixels (none). These views take pictures up to the largest
// limit a use has (the outside pictures', 4,096 a side); the others are the
// face picker's, which takes a face.
//
// A face file as a skin package may carry it for the face picker: 8.8 KB of
// no screen size whose 4,096 x 4,096 frame is spelled in full by the densest
// codes (each string one longer than the one before, then the longest again
// and again), beside its twin, the same codes on a 16 x 16 frame: the face
// view loads it, paints it and takes it back as a picture (goal: at most 2x
// the twin, at most 20 MB more memory).
//
// Skin pictures as the skin picture cache reads them from their files: the
// login window's ground, 396 x 310, as 398 KB whose densest codes spell
// 1 Gi pixels, and a picture of the largest skin size, 1280 x 1024, in the
// same codes, each beside an honest 1280 x 1024 picture of soft shades, as a
// skin painter makes them (goal: at most 2x the honest one). A picture ends
// where its image does: the codes past its last pixel are never spelled.
// The short run spells 64 Mi pixels and reads an honest 320 x 256.
#include "bench/BenchRatio.h"
#include "bench/GifBlocks.h"
#include "bench/PictureStreams.h"
#include "client/app/HeapThresholds.h"
#include "client/ui/GifLzwEncoder.h"
#include "client/ui/ucAniGIF_kel.h"
#include "client/ui/widgets/cls_ImageList.h"
#include "platform/picture/GifDecoder.h"
#include "platform/picture/PictureLoader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kScreen = 16;

class CodeWriter {
public:
    void Put(int code, int width) {
        bits_ |= static_cast<uint32_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            data_.push_back(static_cast<uint8_t>(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    // As sub-blocks of 255 bytes, without the terminator.
    Bytes Blocks() {
        if (count_ > 0) data_.push_back(static_cast<uint8_t>(bits_));
        count_ = 0;
        return gifblocks::SubBlocks(data_);
    }

private:
    Bytes data_;
    uint32_t bits_ = 0;
    int count_ = 0;
};

// Image data (minimum code size 8) of `pixels` indices in strings as long as
// the table allows: after each clear, one index and then each code as it is
// defined (every string one longer than the one before) until the table is
// full, then its last string again and again; each round a new colour.
Bytes LongStrings(int64_t pixels) {
    CodeWriter out;
    int64_t left = pixels;
    for (int colour = 1; left > 0; colour = colour % 250 + 1) {
        int width = 9;
        out.Put(256, width);
        out.Put(colour, width);
        int64_t length = 1;
        left -= length;
        for (int code = 258; code < 4096 && left > 0; ++code) {
            out.Put(code, width);
            left -= ++length;
            if (code + 1 == (1 << width) && width < 12) ++width;
        }
        for (int again = 0; again < 30 && left > 0; ++again) {
            out.Put(4095, 12);
            left -= length;
        }
    }
    out.Put(257, 12);
    return out.Blocks();
}

void Word(Bytes& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// An image descriptor at the origin with its data and terminator.
void Image(Bytes& out, int width, int height, const Bytes& blocks) {
    out.push_back(0x2C);
    Word(out, 0);
    Word(out, 0);
    Word(out, width);
    Word(out, height);
    out.insert(out.end(), {0x00, 0x08});
    out.insert(out.end(), blocks.begin(), blocks.end());
    out.push_back(0x00);
}

// A 16 x 16 screen with a global table of 256 grey levels and the images.
Bytes Screen() {
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    Word(out, kScreen);
    Word(out, kScreen);
    out.insert(out.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i) out.insert(out.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
    return out;
}

struct Sample {
    Bytes view;    // the view's file: a 16 x 16 frame, then the frame
    Bytes loader;  // the picture loader's stream: the frame alone
};

// The big frame and its twin, the part of it the screen shows.
std::map<bool, Sample> Samples(int width, int height) {
    const Bytes big = LongStrings(int64_t{width} * height);
    Bytes joined;
    for (size_t at = 0; at < big.size() && big[at] != 0; at += big[at] + size_t{1}) {
        joined.insert(joined.end(), big.begin() + static_cast<std::ptrdiff_t>(at + 1),
                      big.begin() + static_cast<std::ptrdiff_t>(at + 1 + big[at]));
    }
    platform::ImageRows rows;
    platform::DecodeGifImageData(joined, 8, width, height, false, kScreen, kScreen, rows);
    Bytes shown;
    for (int y = 0; y < kScreen; ++y)
        for (int x = 0; x < kScreen; ++x) shown.push_back(rows.At(x, y));
    const Bytes cut = korvath::GifLzwEncoder::Encode(shown);
    const Bytes first = korvath::GifLzwEncoder::Encode(Bytes(kScreen * kScreen, 200));
    std::map<bool, Sample> samples;
    for (const bool far : {true, false}) {
        Sample& sample = samples[far];
        sample.view = sample.loader = Screen();
        Image(sample.view, kScreen, kScreen, first);
        Image(sample.view, far ? width : kScreen, far ? height : kScreen, far ? big : cut);
        Image(sample.loader, far ? width : kScreen, far ? height : kScreen, far ? big : cut);
        sample.view.push_back(0x3B);
        sample.loader.push_back(0x3B);
    }
    return samples;
}

// Every pixel's index of a picture, top row first.
Bytes Indices(const platform::StreamPicture& picture) {
    Bytes all;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) all.push_back(picture.Index(x, y));
    return all;
}

constexpr int kStatedSide = 4096;

// A screen of kStatedSide pixels a side with four colours and `frames` frames
// of `side` pixels a side at its origin, each of image data that ends at
// once, then zeros up to the least data a frame of the screen's size may hold.
Bytes StatedScreen(int frames, int side) {
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    Word(out, kStatedSide);
    Word(out, kStatedSide);
    out.insert(out.end(), {0x81, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    const Bytes blocks = gifblocks::SubBlocks(gifblocks::EndedData(int64_t{kStatedSide} * kStatedSide));
    for (int i = 0; i < frames; ++i) Image(out, side, side, blocks);
    out.push_back(0x3B);
    return out;
}

// The bytes the allocator holds for what a side built, beside before it.
class Held {
public:
    Held() : before_(benchratio::InUseMegabytes()) {}
    double Megabytes() const { return benchratio::InUseMegabytes() - before_; }

private:
    double before_;
};

class StillHost final : public korvath::GifViewHost {
public:
    bool StartFrameTimer(int32_t) override { return true; }
    void StopFrameTimer() override {}
    void StartDecodeTimer(int32_t) override {}
    void Repaint() override {}
    int32_t Width() const override { return kScreen; }
    int32_t Height() const override { return kScreen; }
    void SetSize(int32_t, int32_t) override {}
};

void BM_View(benchmark::State& state, const Sample& sample) {
    benchratio::Digest digest;
    for (auto _ : state) {
        digest = benchratio::Digest();
        StillHost host;
        korvath::ucAniGIF_kel view(host, platform::kFacePicture);
        view.SetDelayAnimation(0);
        if (!view.LoadAnimatedGIF_Array(sample.view)) state.SkipWithError("the file does not load");
        for (int frame = 0; frame < view.FrameCount(); ++frame) {
            view.SetAction(3);
            const auto paint = view.Paint();
            const auto picture = view.AnimatedGIF();
            if (!paint || !picture) {
                state.SkipWithError("a frame shows nothing");
                break;
            }
            for (const korvath::GifPiece& piece : paint->pieces) {
                digest.Number(piece.left).Number(piece.top).Number(piece.width).Number(piece.height);
                digest.Number(piece.colour).Text(piece.pixels);
            }
            digest.Text(Indices(*picture));
        }
    }
    state.counters["shown"] = digest.Value();
}

void BM_Loader(benchmark::State& state, const Sample& sample) {
    benchratio::Digest digest;
    for (auto _ : state) {
        const auto picture = platform::LoadPictureFromBytes(sample.loader.data(), sample.loader.size(), platform::kFacePicture);
        if (!picture) {
            state.SkipWithError("the stream does not load");
            break;
        }
        digest = benchratio::Digest().Number(picture->width).Number(picture->height).Text(Indices(*picture));
    }
    state.counters["shown"] = digest.Value();
}

// Loads the file, paints each frame and takes each back as a picture; the
// pixels those pictures hold, and the memory held with the view, its last
// paint and its last picture alive.
void BM_StatedView(benchmark::State& state, const Bytes& file) {
    int64_t drawn = 0;
    size_t frames = 0;
    const auto run = [&](korvath::ucAniGIF_kel& view, std::optional<korvath::GifPaint>& paint,
                         std::optional<platform::StreamPicture>& picture) {
        view.SetDelayAnimation(0);
        if (!view.LoadAnimatedGIF_Array(file)) return false;
        drawn = 0;
        frames = view.File().Frames().size();
        for (size_t frame = 0; frame < frames; ++frame) {
            view.SetAction(3);
            paint = view.Paint();
            picture = view.AnimatedGIF();
            if (!paint || !picture) return false;
            drawn += int64_t{picture->image.RowsMade()} * picture->image.Width();
        }
        return true;
    };
    for (auto _ : state) {
        StillHost host;
        korvath::ucAniGIF_kel view(host, platform::kOutsidePicture);
        std::optional<korvath::GifPaint> paint;
        std::optional<platform::StreamPicture> picture;
        if (!run(view, paint, picture)) {
            state.SkipWithError("a frame shows nothing");
            break;
        }
    }
    const Held held;
    StillHost host;
    korvath::ucAniGIF_kel view(host, platform::kOutsidePicture);
    std::optional<korvath::GifPaint> paint;
    std::optional<platform::StreamPicture> picture;
    run(view, paint, picture);
    state.counters["MB"] = held.Megabytes();
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["drawn"] = static_cast<double>(drawn);
}

// The picture loader's picture of the file: the rows its data drew, and the
// memory held with it alive.
void BM_StatedLoader(benchmark::State& state, const Bytes& file) {
    for (auto _ : state) {
        const auto picture = platform::LoadPictureFromBytes(file.data(), file.size(), platform::kOutsidePicture);
        if (!picture || picture->width != kStatedSide) {
            state.SkipWithError("the stream does not load");
            break;
        }
    }
    const Held held;
    const auto picture = platform::LoadPictureFromBytes(file.data(), file.size(), platform::kOutsidePicture);
    state.counters["MB"] = held.Megabytes();
    state.counters["drawn"] = picture ? static_cast<double>(picture->image.RowsMade()) : -1;
}

// Loads a face file in a face's view, paints it and takes it back as a
// picture when it plays; the memory held with the view, its paint and its
// picture alive.
void BM_FaceView(benchmark::State& state, const Bytes& file) {
    const auto run = [&](korvath::ucAniGIF_kel& view, std::optional<korvath::GifPaint>& paint,
                         std::optional<platform::StreamPicture>& picture) {
        view.SetDelayAnimation(0);
        if (!view.LoadAnimatedGIF_Array(file)) return;
        paint = view.Paint();
        picture = view.AnimatedGIF();
    };
    for (auto _ : state) {
        StillHost host;
        korvath::ucAniGIF_kel view(host, platform::kFacePicture);
        std::optional<korvath::GifPaint> paint;
        std::optional<platform::StreamPicture> picture;
        run(view, paint, picture);
    }
    const Held held;
    StillHost host;
    korvath::ucAniGIF_kel view(host, platform::kFacePicture);
    std::optional<korvath::GifPaint> paint;
    std::optional<platform::StreamPicture> picture;
    run(view, paint, picture);
    state.counters["MB"] = held.Megabytes();
    state.counters["bytes"] = static_cast<double>(file.size());
    state.counters["frames"] = static_cast<double>(view.FrameCount());
}

// A still GIF of `width` x `height` of 256 grey levels on its own screen,
// its indices in the densest codes spelling `pixels` pixels or, for none,
// soft shades with some noise, as a photograph's.
Bytes SkinGif(int width, int height, std::optional<int64_t> pixels) {
    if (pixels) return gifblocks::DenseGif(width, height, *pixels, width, height);
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    Word(out, width);
    Word(out, height);
    out.insert(out.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i) out.insert(out.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
    std::mt19937 random(1280);
    Bytes shades;
    shades.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) shades.push_back(static_cast<uint8_t>((x / 5 + y / 4 + random() % 8) & 0xFF));
    Image(out, width, height, korvath::GifLzwEncoder::Encode(shades));
    out.push_back(0x3B);
    return out;
}

// The skin folder of the pictures, each written once.
const QTemporaryDir& SkinFolder() {
    static const QTemporaryDir folder;
    return folder;
}

// Reads the picture's file through a fresh skin picture cache, as the first
// window to ask for it does.
void BM_SkinPicture(benchmark::State& state, const std::string& name, const Bytes& file, QSize size) {
    const QString key = QString::fromStdString(name);
    QFile out(SkinFolder().filePath(key));
    if (!out.open(QIODevice::WriteOnly) || out.write(reinterpret_cast<const char*>(file.data()), qint64(file.size())) < 0) {
        state.SkipWithError("the picture cannot be written");
        return;
    }
    out.close();
    korvath::cls_ImageList skin;
    skin.SetPath(SkinFolder().path() + QStringLiteral("/"));
    for (auto _ : state) {
        skin.Clear();
        const korvath::Picture picture = skin.Picture(key);
        if (size.isEmpty() ? picture != nullptr : !picture || picture->size() != size) {
            state.SkipWithError(size.isEmpty() ? "the picture is not refused" : "the picture does not read");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(file.size());
}

Bytes Written(const QImage& image, const char* format, bool progressive) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return Bytes(bytes.begin(), bytes.end());
}

QImage Noise(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    std::mt19937 random(724);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, random() | 0xFF000000u);
    return image;
}

// Scans of three components at the JPEG bounds: 64 scans that read each
// coefficient 4 times, as refinements of a bit that carry no data (the
// scans that cost the most for their bytes).
std::vector<picturestreams::JpegScan> JpegAtTheBounds() {
    std::vector<picturestreams::JpegScan> scans{{{0, 1, 2}, 0, 0, 0, 3}};
    const std::pair<int, int> bands[] = {{1, 13}, {14, 26}, {27, 39}, {40, 51}, {52, 63}};
    for (int c = 0; c < 3; ++c)
        for (int bit = 3; bit >= 0; --bit)
            for (const auto& [first, last] : bands) scans.push_back({{c}, first, last, bit == 3 ? 0 : bit + 1, bit});
    for (int bit = 2; bit >= 0; --bit) scans.push_back({{0, 1, 2}, 0, 0, bit + 1, bit});
    return scans;
}

// A PNG of the login window's ground whose image data of `rows` comes after
// `empty` image data chunks that hold nothing.
Bytes Chunked(const Bytes& rows, int empty) {
    const Bytes whole = picturestreams::Png(396, 310, 2, false, rows);
    Bytes out(whole.begin(), whole.begin() + 33);
    const Bytes none = picturestreams::PngChunk("IDAT", {});
    for (int i = 0; i < empty; ++i) out.insert(out.end(), none.begin(), none.end());
    out.insert(out.end(), whole.begin() + 33, whole.end());
    return out;
}

struct OtherSkin {
    std::string name;
    std::string file;   // the name it is read by: its format is what its bytes are
    Bytes bytes;
    QSize size;         // empty: refused
    std::string twin;   // the honest picture of its sides it is held against
};

// The rows of a picture of `size`, `bytesAPixel` bytes of noise a pixel.
Bytes NoiseRows(QSize size, size_t bytesAPixel) {
    std::mt19937 random(1024);
    const size_t across = static_cast<size_t>(size.width()) * bytesAPixel;
    Bytes rows(static_cast<size_t>(size.height()) * (1 + across));
    for (size_t at = 0; at < rows.size(); at += 1 + across) {
        for (size_t x = 0; x < across; x += 4) {
            const uint32_t four = random();
            std::memcpy(rows.data() + at + 1 + x, &four, std::min<size_t>(4, across - x));
        }
    }
    return rows;
}

// The rows of a picture of `size` in soft shades with some noise, as a
// photograph's, deflated as zlib does with its smallest buffer of symbols:
// blocks of 127 symbols, each with code tables of its own, as honest as any
// (a PNG optimiser keeps them where they come out smallest, as they do here).
Bytes InSmallestBlocks(QSize size) {
    std::mt19937 random(127);
    Bytes rows;
    for (int y = 0; y < size.height(); ++y) {
        rows.push_back(0);
        for (int x = 0; x < 3 * size.width(); ++x) rows.push_back(static_cast<uint8_t>(x / 15 + y / 4 + random() % 8));
    }
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15, 1, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, static_cast<uLong>(rows.size())));
    stream.next_in = rows.data();
    stream.avail_in = static_cast<uInt>(rows.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return picturestreams::PngOfData(static_cast<uint32_t>(size.width()), static_cast<uint32_t>(size.height()), 2, false, out);
}

// A PNG of the main window's ground in palette colours of noise, with
// `paletteColours` and `transparency` bytes of it.
Bytes PaletteColours(size_t paletteColours, size_t transparency) {
    return picturestreams::Png(1024, 724, 3, false, NoiseRows(QSize(1024, 724), 1),
                               {picturestreams::PngChunk("PLTE", Bytes(3 * paletteColours, 0x60)),
                                picturestreams::PngChunk("tRNS", Bytes(transparency, 0xA0))});
}

// The JPEG with `count` segments of `marker` of 64 KB.
Bytes WithBigSegments(const Bytes& jpeg, uint8_t marker, size_t count) {
    return picturestreams::WithSegments(jpeg, std::vector<Bytes>(count, picturestreams::JpegSegment(marker, Bytes(65533, 'a'))));
}

// A picture of `size`, colours of noise, whose image data holds its rows
// and then, before its end, as many empty blocks with code tables of their
// own as its rows may come in.
Bytes BlocksAtTheBound(QSize size) {
    const Bytes rows = NoiseRows(size, 3);
    const size_t bound = 4 * static_cast<size_t>(size.height()) + rows.size() / 100 + 16;
    const size_t stored = (rows.size() + 65534) / 65535;
    return picturestreams::PngOfData(size.width(), size.height(), 2, false,
                                     picturestreams::RowsThenEmptyBlocks(rows, bound - stored, true));
}

// Skin pictures of other formats, each beside an honest picture of its sides
// in its format, noise (goal: at most 2x the honest one, or 50 ms): the main
// window's ground as a progressive JPEG whose second scan (12 bytes, a detail
// band of a flat picture) is given 30,000 times (363 KB), refused from its
// markers; a JPEG at the bounds of its scans, shown; the ground as a JPEG
// with 221 comments of 64 KB (14.5 MB), and one with 221 Exif segments as
// large, shown without them; the login window's ground as a PNG carrying 100
// compressed texts of 7.9 MB each (770 KB), shown without them; the same
// ground whose image data comes after a million empty image data chunks
// (12 MB), shown; and the main window's ground as a PNG: whose image data
// inflates to 256 MiB past its rows (250 KB), refused after its rows; filled
// up to 16 MiB, the most a skin picture holds, by a palette (its pixels
// palette colours), refused from it, by transparency, shown without it, by
// bytes after its image data's stream, shown without them, and by empty
// blocks after its rows, refused when they pass what its rows may come in.
// Last, the ground whose image data holds its rows and then as many empty
// blocks of their own code tables as its rows may come in (6.5 MB), shown,
// beside the honest picture whose blocks cost the most: one as zlib deflates
// it with its smallest buffer of symbols. The short run gives the scan 300
// times, 4 comments, 4 Exif segments, 4 texts, 10,000 chunks, 1 MiB past the
// rows, 1 MiB of palette, transparency and bytes past the stream, 40,000
// empty blocks, and the blocks at the bound of a picture of 128 x 96.
std::vector<OtherSkin> OtherSkins() {
    const bool brief = benchratio::ShortRun();
    const QSize main(1024, 724), login(396, 310);
    QImage flat(main, QImage::Format_RGB32);
    flat.fill(qRgb(90, 120, 160));
    std::vector<Bytes> texts(brief ? 4 : 100, picturestreams::CompressedText(7900000));
    Bytes rows(static_cast<size_t>(main.height()) * (1 + 3 * static_cast<size_t>(main.width())), 0);
    const Bytes past = picturestreams::DeflatedWithZeros(rows, brief ? size_t{1} << 20 : size_t{256} << 20);
    const auto png = [](QSize size) { return Written(Noise(size), "png", false); };
    const Bytes loginRows(static_cast<size_t>(login.height()) * (1 + 3 * static_cast<size_t>(login.width())), 0);
    const size_t segments = brief ? 4 : 221;
    const Bytes honestJpeg = Written(Noise(main), "jpeg", false);
    // What fills a picture of `base` bytes up to the most a skin picture may
    // hold, or 1 MiB in the short run.
    const auto filling = [brief](size_t base) { return brief ? size_t{1} << 20 : platform::kMaxSkinPictureBytes - base; };
    const Bytes mainRows = NoiseRows(main, 3);
    const auto ofMainRows = [&](const Bytes& data) {
        return picturestreams::PngOfData(main.width(), main.height(), 2, false, data);
    };
    Bytes pastItsStream = picturestreams::Deflated(mainRows);
    pastItsStream.insert(pastItsStream.end(), filling(ofMainRows(pastItsStream).size()), 0x55);
    // Empty blocks of 10 bits.
    const size_t blocks = filling(ofMainRows(picturestreams::RowsThenEmptyBlocks(mainRows, 0, false)).size()) * 8 / 10;
    const Bytes emptyBlocks = picturestreams::RowsThenEmptyBlocks(mainRows, brief ? 40000 : blocks, false);
    return {
        {"HonestJpeg1024x724", "honest.jpg", honestJpeg, main, ""},
        {"Jpeg1024x724ADetailScanGiven30000Times", "main1.jpg",
         picturestreams::RepeatScan(Written(flat, "jpeg", true), 1, brief ? 300 : 30000), QSize(), "HonestJpeg1024x724"},
        {"Jpeg1024x724AtItsScanBounds", "bounds.jpg",
         picturestreams::Jpeg(main.width(), main.height(), 3, true, JpegAtTheBounds()), main, "HonestJpeg1024x724"},
        {"Jpeg1024x724With" + std::to_string(segments) + "CommentsOf64KB", "comments.jpg",
         WithBigSegments(honestJpeg, 0xFE, segments), main, "HonestJpeg1024x724"},
        {"Jpeg1024x724With" + std::to_string(segments) + "ExifSegmentsOf64KB", "exif.jpg",
         WithBigSegments(honestJpeg, 0xE1, segments), main, "HonestJpeg1024x724"},
        {"HonestPng396x310", "honest.png", png(login), login, ""},
        {"Png396x310With100CompressedTexts", "login.gif",
         picturestreams::Png(login.width(), login.height(), 2, false, loginRows, texts), login, "HonestPng396x310"},
        {"Png396x310InAMillionChunks", "chunks.gif", Chunked(loginRows, brief ? 10000 : 1000000), login, "HonestPng396x310"},
        {"HonestPng1024x724", "honest1024.png", png(main), main, ""},
        {"Png1024x724WithImageDataPastItsRows", "main2.gif",
         picturestreams::PngOfData(main.width(), main.height(), 2, false, past), QSize(), "HonestPng1024x724"},
        {"Png1024x724WithABigPalette", "palette.png", PaletteColours(filling(PaletteColours(0, 256).size()) / 3, 256),
         QSize(), "HonestPng1024x724"},
        {"Png1024x724WithBigTransparency", "transparency.png", PaletteColours(256, filling(PaletteColours(256, 0).size())),
         main, "HonestPng1024x724"},
        {"Png1024x724WithBytesPastItsImageDataStream", "past.png", ofMainRows(pastItsStream), main, "HonestPng1024x724"},
        {"Png1024x724WithEmptyBlocksPastItsRows", "tail.png", ofMainRows(emptyBlocks), QSize(), "HonestPng1024x724"},
        {"HonestPng1024x724InZlibsSmallestBlocks", "smallest.png", InSmallestBlocks(main), main, ""},
        {"PngWithBlocksOfTheirOwnTablesAtTheBound", "tables.png", BlocksAtTheBound(brief ? QSize(128, 96) : main),
         brief ? QSize(128, 96) : main, "HonestPng1024x724InZlibsSmallestBlocks"},
    };
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    korvath::SetHeapThresholds();
    const std::pair<int, int> sizes[] = {{benchratio::ShortRun() ? 3456 : 34560, 256}, {8192, 8192}};
    static std::map<std::string, std::map<bool, Sample>> samples;
    std::vector<benchratio::Comparison> comparisons;
    for (const auto& [width, height] : sizes) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        samples[size] = Samples(width, height);
        for (const auto& [kind, run] : {std::pair{std::string("View"), &BM_View}, std::pair{std::string("Loader"), &BM_Loader}}) {
            const std::string far = "BM_" + kind + "/" + size + "OnItsScreen";
            const std::string cut = "BM_" + kind + "/" + size + "CutToItsScreen";
            benchmark::RegisterBenchmark(far.c_str(), run, samples[size].at(true))->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(cut.c_str(), run, samples[size].at(false))->Unit(benchmark::kMicrosecond);
            comparisons.push_back({kind + ": a " + size + " frame on a 16x16 screen / the frame cut to it", far, cut,
                                   false, kind == "View" ? 2.0 : 0.0, {"shown"}});
        }
    }
    static std::map<std::string, Bytes> stated;
    std::vector<benchratio::MemoryComparison> memory;
    for (const int frames : {1, 2}) {
        const std::string name = std::to_string(frames) + "Frames";
        const std::string big = "BM_StatedView/" + name + "Of4096OnA4096Screen";
        const std::string twin = "BM_StatedView/" + name + "Of16OnA4096Screen";
        stated[big] = StatedScreen(frames, kStatedSide);
        stated[twin] = StatedScreen(frames, 16);
        benchmark::RegisterBenchmark(big.c_str(), &BM_StatedView, stated[big])->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(twin.c_str(), &BM_StatedView, stated[twin])->Unit(benchmark::kMicrosecond);
        comparisons.push_back({"View: " + name + " of 4096x4096 drawing nothing / of 16x16", big, twin, false, 2.0,
                               {"frames", "drawn"}});
        memory.push_back({big, twin, 20.0});
        if (frames != 1) continue;
        const std::string loaded = "BM_StatedLoader/AFrameOf4096OnA4096Screen";
        const std::string loadedTwin = "BM_StatedLoader/AFrameOf16OnA4096Screen";
        benchmark::RegisterBenchmark(loaded.c_str(), &BM_StatedLoader, stated[big])->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(loadedTwin.c_str(), &BM_StatedLoader, stated[twin])->Unit(benchmark::kMicrosecond);
        comparisons.push_back({"Loader: a 4096x4096 frame drawing nothing / a 16x16 one, on a 4096x4096 screen", loaded,
                               loadedTwin, false, 2.0, {"drawn"}});
        memory.push_back({loaded, loadedTwin, 20.0});
    }
    const std::string dense = "BM_FaceView/Dense4096x4096";
    const std::string denseTwin = dense + "Twin16x16";
    stated[dense] = gifblocks::DenseGif(4096, 4096, int64_t{4096} * 4096);
    stated[denseTwin] = gifblocks::DenseGif(16, 16, int64_t{4096} * 4096);
    benchmark::RegisterBenchmark(dense.c_str(), &BM_FaceView, stated[dense])->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(denseTwin.c_str(), &BM_FaceView, stated[denseTwin])->Unit(benchmark::kMicrosecond);
    comparisons.push_back({"Face view: 4096x4096 in the densest codes / its twin of 16x16", dense, denseTwin, false, 2.0,
                           {"bytes"}});
    memory.push_back({dense, denseTwin, 20.0});
    const int64_t spelled = benchratio::ShortRun() ? int64_t{1} << 26 : int64_t{1} << 30;
    const QSize honestSize = benchratio::ShortRun() ? QSize(320, 256) : QSize(1280, 1024);
    const std::string honest = "Honest" + std::to_string(honestSize.width()) + "x" + std::to_string(honestSize.height());
    const struct {
        std::string name;
        QSize size;
        std::optional<int64_t> pixels;
    } skins[] = {{"Login396x310Spelling" + std::to_string(spelled >> 20) + "Mi", QSize(396, 310), spelled},
                 {"Largest1280x1024Spelling" + std::to_string(spelled >> 20) + "Mi", QSize(1280, 1024), spelled},
                 {honest, honestSize, std::nullopt}};
    for (const auto& skin : skins) {
        stated[skin.name] = SkinGif(skin.size.width(), skin.size.height(), skin.pixels);
        benchmark::RegisterBenchmark(("BM_SkinPicture/" + skin.name).c_str(), &BM_SkinPicture, skin.name + ".gif",
                                     stated[skin.name], skin.size)
            ->Unit(benchmark::kMicrosecond);
        if (skin.pixels) {
            comparisons.push_back({"Skin picture: " + skin.name + " / an honest one", "BM_SkinPicture/" + skin.name,
                                   "BM_SkinPicture/" + honest, false, 2.0, {}});
        }
    }
    for (const OtherSkin& skin : OtherSkins()) {
        stated[skin.name] = skin.bytes;
        benchmark::RegisterBenchmark(("BM_SkinPicture/" + skin.name).c_str(), &BM_SkinPicture, skin.file,
                                     stated[skin.name], skin.size)
            ->Unit(benchmark::kMicrosecond);
        if (!skin.twin.empty()) {
            comparisons.push_back({"Skin picture: " + skin.name + " / " + skin.twin, "BM_SkinPicture/" + skin.name,
                                   "BM_SkinPicture/" + skin.twin, false, 2.0, {}});
            comparisons.back().floorMs = 50;
        }
    }
    return benchratio::RunAndCompare(argc, argv, comparisons, {}, memory);
}
