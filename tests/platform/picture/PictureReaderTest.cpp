#include "bench/GifBlocks.h"
#include "bench/PictureStreams.h"
#include "platform/picture/GifDecoder.h"
#include "platform/picture/JpegWork.h"
#include "platform/picture/PngChunks.h"
#include "platform/picture/PictureReader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <random>

namespace platform {
namespace {

QByteArray Png(int width, int height) {
    // Noise, so that the image data is far longer than the header.
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, random() | 0xFF000000u);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
}

using Bytes = std::vector<uint8_t>;

void Word(Bytes& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// A GIF of 4 colours (red, green, blue, white) whose one image of `width` x
// `height` at (`left`, `top`) holds the indices 0 1 2 3 0 1 ... in the
// order its data gives them; `transparent` >= 0 names an index see-through,
// `local` gives the image a table of its own (white, blue, green, red).
Bytes Gif(int screenWidth, int screenHeight, int left, int top, int width, int height, int transparent, bool local,
          bool interlaced) {
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    Word(out, screenWidth);
    Word(out, screenHeight);
    out.insert(out.end(), {0x81, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    if (transparent >= 0) out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<uint8_t>(transparent), 0});
    out.push_back(0x2C);
    Word(out, left);
    Word(out, top);
    Word(out, width);
    Word(out, height);
    out.push_back(static_cast<uint8_t>((local ? 0x81 : 0) | (interlaced ? 0x40 : 0)));
    if (local) out.insert(out.end(), {255, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0});
    out.push_back(2);
    // A clear code before every second index keeps the codes 3 bits wide.
    Bytes data;
    uint32_t bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        bits |= static_cast<uint32_t>(code) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8) data.push_back(static_cast<uint8_t>(bits));
    };
    for (int i = 0; i < width * height; ++i) {
        if (i % 2 == 0) put(4);
        put(i % 4);
    }
    put(5);
    if (count > 0) data.push_back(static_cast<uint8_t>(bits));
    const Bytes blocks = gifblocks::SubBlocks(data);
    out.insert(out.end(), blocks.begin(), blocks.end());
    out.insert(out.end(), {0x00, 0x3B});
    return out;
}

QByteArray ToBytes(const Bytes& bytes) { return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())); }

// The stream with the signature of the earlier version of the format.
Bytes Gif87a(Bytes gif) {
    gif[4] = '7';
    return gif;
}

// A GIF is the program's loader's to decode, never Qt's reader's; what it
// shows is what Qt's reader shows of it, see-through pixels included.
TEST(PictureReaderTest, AGifIsDecodedByTheLoaderAndShowsAsQtShowsIt) {
    const struct {
        const char* name;
        Bytes gif;
    } cases[] = {
        {"plain", Gif(5, 3, 0, 0, 5, 3, -1, false, false)},
        {"interlaced", Gif(3, 11, 0, 0, 3, 11, -1, false, true)},
        {"a table of its own", Gif(5, 3, 0, 0, 5, 3, -1, true, false)},
        {"index 1 see-through", Gif(5, 3, 0, 0, 5, 3, 1, false, false)},
        {"on a screen that cuts it", Gif(4, 2, 0, 0, 5, 3, -1, false, false)},
        {"of the earlier version, GIF87a", Gif87a(Gif(5, 3, 0, 0, 5, 3, -1, false, false))},
    };
    for (const auto& c : cases) {
        QBuffer theirs;
        theirs.setData(ToBytes(c.gif));
        const QImage expected = QImageReader(&theirs).read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull()) << c.name;
        QBuffer ours;
        ours.setData(ToBytes(c.gif));
        const uint64_t before = ImageDataDecodes();
        QString why;
        const QImage image = ReadPicture(ours, kSkinPicture, &why);
        EXPECT_EQ(ImageDataDecodes() - before, 1u) << c.name;
        ASSERT_FALSE(image.isNull()) << c.name << ": " << why.toStdString();
        EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32), expected) << c.name;
    }
}

TEST(PictureReaderTest, APictureBeyondItsUsesLimitIsRefusedFromItsHeader) {
    const std::vector<uint8_t> dense = gifblocks::DenseGif(4096, 4096, 4096 * 4096);
    const struct {
        const char* name;
        QByteArray bytes;
        int width, height;  // 0 x 0: refused
    } cases[] = {
        {"the limit", Png(1280, 1024), 1280, 1024},
        {"a pixel wider", Png(1281, 1), 0, 0},
        {"a pixel taller", Png(1, 1025), 0, 0},
        {"16 Mi pixels of the densest codes", ToBytes(dense), 0, 0},
        {"16 Mi pixels of the densest codes, GIF87a", ToBytes(Gif87a(dense)), 0, 0},
        {"a JPEG a pixel wider", ToBytes(picturestreams::Jpeg(1281, 8, 1, false, {{{0}, 0, 63, 0, 0}})), 0, 0},
        {"a JPEG at the limit", ToBytes(picturestreams::Jpeg(1280, 1024, 1, false, {{{0}, 0, 63, 0, 0}})), 1280, 1024},
    };
    for (const auto& c : cases) {
        QBuffer device;
        device.setData(c.bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        QString why;
        const QImage image = ReadPicture(device, kSkinPicture, &why);
        EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.name;
        if (c.width > 0) continue;
        EXPECT_TRUE(why.contains(QStringLiteral("larger than this use takes (1280 x 1024)"))) << why.toStdString();
    }
}

QImage Read(const Bytes& bytes, QString* why) {
    QBuffer device;
    device.setData(ToBytes(bytes));
    return ReadPicture(device, kSkinPicture, why);
}

struct Row {
    const char* name;
    Bytes bytes;
    const char* refusal;  // none: read
};

void ExpectRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        QString why;
        const QImage image = Read(row.bytes, &why);
        if (!row.refusal) {
            EXPECT_FALSE(image.isNull()) << row.name << ": " << why.toStdString();
            continue;
        }
        EXPECT_TRUE(image.isNull()) << row.name;
        EXPECT_TRUE(why.contains(QLatin1String(row.refusal))) << row.name << ": " << why.toStdString();
    }
}

Bytes Written(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return Bytes(bytes.begin(), bytes.end());
}

using picturestreams::Jpeg;
using picturestreams::JpegScan;

// A JPEG goes to Qt's reader only when its scans read no more than a picture
// of its sides needs: at most 64 scans, each giving bits no scan gave, all
// of them reading each coefficient at most 4 times.
TEST(PictureReaderTest, AJpegIsReadOnlyWhenItsScansDoWhatAPictureNeeds) {
    // Its mean, then each detail coefficient alone: 64 scans.
    std::vector<JpegScan> singles{{{0}, 0, 0, 0, 0}};
    for (int k = 1; k < 64; ++k) singles.push_back({{0}, k, k, 0, 0});
    // The mean in two steps: 65.
    std::vector<JpegScan> oneMore = singles;
    oneMore[0].low = 1;
    oneMore.push_back({{0}, 0, 0, 1, 0});
    // Every coefficient given in 4 steps of a bit, 4 reads each; then the
    // mean in 5 steps.
    const auto steps = [](int meanSteps, int detailSteps) {
        std::vector<JpegScan> scans;
        for (int bit = meanSteps - 1; bit >= 0; --bit) scans.push_back({{0}, 0, 0, bit == meanSteps - 1 ? 0 : bit + 1, bit});
        for (int bit = detailSteps - 1; bit >= 0; --bit) scans.push_back({{0}, 1, 63, bit == detailSteps - 1 ? 0 : bit + 1, bit});
        return scans;
    };
    // A coefficient's first bits given twice in full: the decoder itself
    // takes that as a step.
    const std::vector<JpegScan> again{{{0}, 0, 0, 0, 0}, {{0}, 5, 5, 0, 0}, {{0}, 5, 5, 0, 0}};
    QImage soft(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) soft.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    const Bytes progressive = Written(soft, "jpeg", true);
    QImage grey(1024, 724, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    const Bytes flat = Written(grey, "jpeg", true);
    // Empty segments of `marker` before the picture's own 8 segments (its
    // JFIF marker, 2 quantisation tables, the frame and 4 code tables).
    const auto segments = [](const Bytes& jpeg, uint8_t marker, int count) {
        return picturestreams::WithSegments(jpeg, std::vector<Bytes>(static_cast<size_t>(count), {0xFF, marker, 0, 2}));
    };
    const Bytes sequential = Written(soft, "jpeg");
    ExpectRows({
        {"a sequential JPEG", sequential, nullptr},
        {"1,024 segments", segments(sequential, 0xE0, 1024 - 8), nullptr},
        {"1,025 segments", segments(sequential, 0xE0, 1025 - 8), "the JPEG holds more than 1024 segments of tables and data"},
        {"1,024 segments and comments", segments(segments(sequential, 0xFE, 5000), 0xE0, 1024 - 8), nullptr},
        {"a progressive JPEG", progressive, nullptr},
        {"64 scans", Jpeg(8, 8, 1, true, singles), nullptr},
        {"65 scans", Jpeg(8, 8, 1, true, oneMore), "scan 65 is more than a picture needs (64)"},
        {"each coefficient read 4 times", Jpeg(8, 8, 1, true, steps(4, 4)), nullptr},
        {"the mean read once more", Jpeg(8, 8, 1, true, steps(5, 4)), "read each coefficient more than 4 times"},
        {"a scan given twice", picturestreams::RepeatScan(progressive, 1, 2), "gives bits of a coefficient again"},
        {"a first scan given again", Jpeg(8, 8, 1, true, again), "scan 3 gives bits of a coefficient again"},
        {"detail before its mean", Jpeg(8, 8, 1, true, {{{0}, 1, 63, 0, 0}}), "gives a component's detail before its mean"},
        {"a mean with detail", Jpeg(8, 8, 1, true, {{{0}, 0, 5, 0, 0}}), "states no step of a progression"},
        {"a component of a sequential JPEG twice", Jpeg(8, 8, 1, false, {{{0}, 0, 63, 0, 0}, {{0}, 0, 63, 0, 0}}),
         "gives a component again"},
        {"a detail scan of 12 bytes given 30,000 times", picturestreams::RepeatScan(flat, 1, 30000),
         "gives bits of a coefficient again"},
    });
    // What Qt's reader shows of an honest one.
    QString why;
    const QByteArray bytes = ToBytes(progressive);
    EXPECT_EQ(Read(progressive, &why), QImage::fromData(bytes, "jpeg")) << why.toStdString();
}

// The JPEG with its components named `ids` in its frame and its scans.
Bytes WithComponentIds(Bytes jpeg, const std::vector<uint8_t>& ids) {
    for (size_t at = 2; at + 4 <= jpeg.size(); at += 2 + static_cast<size_t>(jpeg[at + 2] << 8 | jpeg[at + 3])) {
        const uint8_t marker = jpeg[at + 1];
        if (marker == 0xC0)
            for (size_t i = 0; i < ids.size(); ++i) jpeg[at + 10 + 3 * i] = ids[i];
        if (marker == 0xDA) {
            for (size_t i = 0; i < ids.size(); ++i) jpeg[at + 5 + 2 * i] = ids[i];
            break;
        }
    }
    return jpeg;
}

// The JPEG without its first segment of `marker`.
Bytes WithoutSegment(const Bytes& jpeg, uint8_t marker) {
    for (size_t at = 2; at + 4 <= jpeg.size();) {
        const size_t end = at + 2 + static_cast<size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
        if (jpeg[at + 1] == marker) {
            Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
            out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(end), jpeg.end());
            return out;
        }
        at = end;
    }
    return jpeg;
}

QImage QtRead(const Bytes& bytes, const char* format) { return QImage::fromData(ToBytes(bytes), format); }

// A JPEG reaches Qt's reader without its comments and the application data
// that changes no pixel, and without what follows its end: the picture is its
// pixels, with no texts and no colour profile, as a PNG's.
TEST(PictureReaderTest, AJpegIsReadWithoutItsCommentsAndApplicationData) {
    QImage soft(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) soft.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    const Bytes plain = Written(soft, "jpeg");
    using picturestreams::JpegSegment;
    const QByteArray profile = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    Bytes icc{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
    icc.insert(icc.end(), profile.begin(), profile.end());
    // Exif, big-endian, of one entry: the orientation, turned a quarter.
    const Bytes exif{'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
    // A comment too short for its own length: the decoder reads on after it.
    const Bytes shortComment{0xFF, 0xFE, 0, 0};
    Bytes noted = picturestreams::WithSegments(
        plain, {shortComment, JpegSegment(0xFE, {'T', 'i', 't', 'l', 'e', ':', ' ', 'a'}), JpegSegment(0xE1, exif),
                JpegSegment(0xE2, icc), JpegSegment(0xED, Bytes(300, 'p')), JpegSegment(0xEF, {})});
    const Bytes tail(1000, 0x55);
    noted.insert(noted.end(), tail.begin(), tail.end());

    std::string reason;
    const auto kept = JpegDecodedSegments(noted.data(), noted.size(), kSkinPicture, &reason);
    ASSERT_TRUE(kept) << reason;
    EXPECT_EQ(*kept, plain);
    // So it does after a line count too short for its length, which it keeps.
    const Bytes shortLines = picturestreams::WithSegments(plain, {{0xFF, 0xDC, 0, 1}});
    const Bytes linesNoted = picturestreams::WithSegments(shortLines, {JpegSegment(0xFE, {'a'})});
    EXPECT_EQ(JpegDecodedSegments(linesNoted.data(), linesNoted.size(), kSkinPicture, &reason), shortLines);
    const QImage whole = QtRead(noted, "jpeg");
    ASSERT_FALSE(whole.textKeys().isEmpty());
    ASSERT_TRUE(whole.colorSpace().isValid());
    QString why;
    const QImage read = Read(noted, &why);
    EXPECT_EQ(read, QtRead(plain, "jpeg")) << why.toStdString();
    EXPECT_TRUE(read.textKeys().isEmpty());
    EXPECT_FALSE(read.colorSpace().isValid());
}

// The markers that say how a JPEG's components make colours reach Qt's
// reader: an Adobe marker saying they are red, green and blue, and a JFIF
// marker saying components named R, G and B are not.
TEST(PictureReaderTest, AJpegKeepsTheMarkersOfItsColours) {
    QImage soft(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) soft.setPixel(x, y, qRgb(x * 16, 200, y * 16));
    const Bytes jfif = Written(soft, "jpeg");
    const Bytes adobe = picturestreams::WithSegments(
        WithoutSegment(jfif, 0xE0), {picturestreams::JpegSegment(0xEE, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 0})});
    const struct {
        const char* name;
        Bytes bytes;
        uint8_t marker;
    } cases[] = {
        {"an Adobe marker of red, green and blue", adobe, 0xEE},
        {"a JFIF marker of components named R, G and B", WithComponentIds(jfif, {'R', 'G', 'B'}), 0xE0},
    };
    for (const auto& c : cases) {
        const QImage shown = QtRead(c.bytes, "jpeg");
        ASSERT_NE(shown, QtRead(WithoutSegment(c.bytes, c.marker), "jpeg")) << c.name << ": the marker changes nothing";
        QString why;
        EXPECT_EQ(Read(c.bytes, &why), shown) << c.name << ": " << why.toStdString();
    }
}

// Image data of 5 x 3 grey samples: 3 rows of a filter byte and 5 samples,
// 18 bytes; interlaced, the passes' rows: 1 + 1 + 0 + 1 + 3 + (2 + 2) + 5
// samples in 7 rows, 22 bytes. Every byte is a filter a row may name.
Bytes GreyRows(size_t bytes) {
    Bytes rows(bytes);
    for (size_t i = 0; i < bytes; ++i) rows[i] = static_cast<uint8_t>(i % 5);
    return rows;
}

Bytes Icon(const Bytes& png) {
    Bytes out{0, 0, 1, 0, 1, 0, 5, 3, 0, 0, 1, 0, 8, 0};
    for (const uint32_t value : {static_cast<uint32_t>(png.size()), 22u})
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

// A PNG goes to Qt's reader with only the chunks of its pixels, and only
// when its image data inflates to no more than its rows.
TEST(PictureReaderTest, APngIsReadWithItsPixelsOnlyAndNoMoreImageDataThanItsRows) {
    using picturestreams::Png;
    using picturestreams::PngChunk;
    const Bytes plain = Png(5, 3, 0, false, GreyRows(18));
    const Bytes text{'T', 'i', 't', 'l', 'e', 0, 'x'};
    const Bytes international{'T', 'i', 't', 'l', 'e', 0, 0, 0, 0, 0, 'y'};
    const Bytes texts = Png(5, 3, 0, false, GreyRows(18),
                            {PngChunk("tEXt", text), picturestreams::CompressedText(1 << 20), PngChunk("iTXt", international),
                             PngChunk("tIME", Bytes(7, 1))});
    // The same data in chunks of one byte, each after an empty one.
    Bytes split(plain.begin(), plain.begin() + 33);
    const Bytes data = picturestreams::Deflated(GreyRows(18));
    for (const uint8_t byte : data) {
        for (const Bytes& chunk : {PngChunk("IDAT", {}), PngChunk("IDAT", {byte})}) split.insert(split.end(), chunk.begin(), chunk.end());
    }
    const Bytes end = PngChunk("IEND", {});
    split.insert(split.end(), end.begin(), end.end());
    ExpectRows({
        {"its rows", plain, nullptr},
        {"a byte more", Png(5, 3, 0, false, GreyRows(19)), "inflates to more than the rows of its 5 x 3 pixels"},
        {"interlaced, its rows", Png(5, 3, 0, true, GreyRows(22)), nullptr},
        {"interlaced, a byte more", Png(5, 3, 0, true, GreyRows(23)), "inflates to more than the rows"},
        {"its data in chunks of a byte and empty ones", split, nullptr},
        {"a chunk a reader must know", Png(5, 3, 0, false, GreyRows(18), {PngChunk("QUIT", {})}),
         "a chunk \"QUIT\" that no reader shows"},
        {"a PNG a pixel wider", Png(1281, 1, 0, false, {}), "larger than this use takes (1280 x 1024)"},
        {"an icon of its rows", Icon(plain), nullptr},
        {"an icon of a byte more", Icon(Png(5, 3, 0, false, GreyRows(19))), "inflates to more than the rows"},
        {"an icon of texts", Icon(texts), nullptr},
        {"a bitmap", Written(QImage(5, 3, QImage::Format_RGB32), "bmp"), nullptr},
        {"a pixmap of another format", Bytes{'P', '5', ' ', '1', ' ', '1', ' ', '2', '5', '5', '\n', 0},
         "the bytes are not a GIF, PNG, JPEG, BMP or icon picture"},
        {"no picture", Bytes{'n', 'o', 't'}, "the bytes are not a GIF, PNG, JPEG, BMP or icon picture"},
    });
    // Texts and times are not read: the picture is its pixels.
    QString why;
    const QImage read = Read(texts, &why);
    EXPECT_EQ(read, QImage::fromData(ToBytes(plain), "png")) << why.toStdString();
    EXPECT_TRUE(read.textKeys().isEmpty()) << read.textKeys().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Read(Icon(texts), &why), read);
    EXPECT_EQ(Read(split, &why), read);
}

std::vector<uint8_t> KeptChunks(const Bytes& png) {
    std::string why;
    return PngPixelChunks(png.data(), png.size(), kSkinPicture, &why).value_or(Bytes{'n', 'o', 'n', 'e'});
}

// A PNG's image data goes to Qt's reader up to the end of its stream, and
// only when it comes in no more deflate blocks than its rows need: 4 a row,
// 1 for 100 bytes of them, and 16.
TEST(PictureReaderTest, APngsImageDataEndsWithItsStreamAndComesInTheBlocksItsRowsNeed) {
    using picturestreams::PngOfData;
    using picturestreams::StoredInBlocks;
    ExpectRows({
        {"its rows in 28 blocks", PngOfData(5, 3, 0, false, StoredInBlocks(GreyRows(18), 28)), nullptr},
        {"its rows in 29 blocks", PngOfData(5, 3, 0, false, StoredInBlocks(GreyRows(18), 29)),
         "the PNG's image data comes in more deflate blocks (29) than the rows of its 5 x 3 pixels need"},
        {"interlaced, its rows in 44 blocks", PngOfData(5, 3, 0, true, StoredInBlocks(GreyRows(22), 44)), nullptr},
        {"interlaced, its rows in 45 blocks", PngOfData(5, 3, 0, true, StoredInBlocks(GreyRows(22), 45)),
         "comes in more deflate blocks (45)"},
        {"its rows, then empty blocks with tables of their own",
         PngOfData(5, 3, 0, false, picturestreams::RowsThenEmptyBlocks(GreyRows(18), 28, true)),
         "comes in more deflate blocks (29)"},
    });
    // Bytes past the end of its stream, and a chunk of image data after it,
    // are not read.
    const Bytes plain = picturestreams::Png(5, 3, 0, false, GreyRows(18));
    Bytes data = picturestreams::Deflated(GreyRows(18));
    data.insert(data.end(), 1000, 0x55);
    Bytes past = PngOfData(5, 3, 0, false, data);
    const Bytes more = picturestreams::PngChunk("IDAT", Bytes(1000, 0x55));
    past.insert(past.end() - 12, more.begin(), more.end());
    EXPECT_EQ(KeptChunks(past), KeptChunks(plain));
    QString why;
    EXPECT_EQ(Read(past, &why), QtRead(plain, "png")) << why.toStdString();
}

// A PNG goes to Qt's reader with one palette, of 256 colours at most, and
// only when its pixels are palette colours; and with one transparency of the
// size its colours give it: a grey level, a colour, or an alpha for each
// colour of its palette at most. It shows what Qt's reader shows of it.
TEST(PictureReaderTest, APngShowsOnePaletteAndOneTransparencyOfTheSizesItsColoursGiveThem) {
    using picturestreams::Png;
    using picturestreams::PngChunk;
    const auto palette = [](int colours, int shift = 0) {
        Bytes out;
        for (int i = 0; i < colours; ++i)
            out.insert(out.end(), {static_cast<uint8_t>(i * 40 + shift), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i)});
        return PngChunk("PLTE", out);
    };
    // Alphas of palette colours; or samples of two bytes, each one of the
    // picture's levels.
    const auto transparency = [](int bytes, int shift = 0) {
        Bytes out;
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(i * 60 + shift));
        return PngChunk("tRNS", out);
    };
    const auto samples = [](int bytes) {
        Bytes out;
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(i % 2 ? 60 : 0));
        return PngChunk("tRNS", out);
    };
    // 4 x 1 pixels: palette colours 0 to 3, grey levels 0 to 180, or colours
    // of those levels; the second pixel's level is the one made see-through.
    const Bytes indices{0, 0, 1, 2, 3};
    const Bytes levels{0, 0, 60, 120, 180};
    const Bytes colours{0, 0, 0, 0, 60, 60, 60, 120, 120, 0, 180, 0, 180};
    const auto indexed = [&](const std::vector<Bytes>& before) { return Png(4, 1, 3, false, indices, before); };
    const auto grey = [&](const std::vector<Bytes>& before) { return Png(4, 1, 0, false, levels, before); };
    const auto colour = [&](const std::vector<Bytes>& before) { return Png(4, 1, 2, false, colours, before); };
    Bytes alpha{0};
    for (int i = 0; i < 4; ++i) alpha.insert(alpha.end(), {static_cast<uint8_t>(i), 2, 3, 200});
    const struct {
        const char* name;
        Bytes png;
        Bytes twin;            // what goes to Qt's reader, and what it shows
        const char* refusal;   // none: shown
        bool qtShowsTheWhole;  // as the twin
    } cases[] = {
        {"256 colours", indexed({palette(256)}), indexed({palette(256)}), nullptr, true},
        {"257 colours", indexed({palette(257)}), {}, "the PNG's palette of 771 bytes is more than 256 colours", false},
        {"a second palette", indexed({palette(4), palette(4, 1)}), indexed({palette(4)}), nullptr, false},
        {"a palette in a picture of colours", colour({palette(257)}), colour({}), nullptr, true},
        {"an alpha for each colour", indexed({palette(4), transparency(4)}), indexed({palette(4), transparency(4)}),
         nullptr, true},
        {"an alpha for a colour more", indexed({palette(4), transparency(5)}), indexed({palette(4)}), nullptr, true},
        {"alphas before the palette", indexed({transparency(4), palette(4)}), indexed({palette(4)}), nullptr, true},
        {"a second transparency", indexed({palette(4), transparency(4), transparency(4, 1)}),
         indexed({palette(4), transparency(4)}), nullptr, true},
        {"a grey level", grey({samples(2)}), grey({samples(2)}), nullptr, true},
        {"a grey level and a byte", grey({samples(3)}), grey({}), nullptr, true},
        {"a colour", colour({samples(6)}), colour({samples(6)}), nullptr, true},
        {"a colour and a byte", colour({samples(7)}), colour({}), nullptr, true},
        {"in a picture with alpha", Png(4, 1, 6, false, alpha, {transparency(8)}), Png(4, 1, 6, false, alpha), nullptr,
         true},
    };
    for (const auto& c : cases) {
        QString why;
        const QImage read = Read(c.png, &why);
        if (c.refusal) {
            EXPECT_TRUE(read.isNull()) << c.name;
            EXPECT_EQ(why, QLatin1String(c.refusal)) << c.name;
            continue;
        }
        const QImage twin = QtRead(c.twin, "png");
        ASSERT_FALSE(twin.isNull()) << c.name;
        EXPECT_EQ(KeptChunks(c.png), KeptChunks(c.twin)) << c.name;
        EXPECT_EQ(read, twin) << c.name << ": " << why.toStdString();
        if (c.qtShowsTheWhole) {
            EXPECT_EQ(QtRead(c.png, "png"), twin) << c.name;
        }
    }
}

}  // namespace
}  // namespace platform
