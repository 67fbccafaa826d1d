#include "bench/GifBlocks.h"
#include "platform/picture/GifDecoder.h"
#include "platform/picture/PictureReader.h"

#include <QBuffer>
#include <QImageReader>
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
        {"16 Mi pixels of the densest codes", QByteArray(reinterpret_cast<const char*>(dense.data()), qsizetype(dense.size())), 0, 0},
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
        // A PNG states its size before its data: a refused one is not read on.
        if (c.bytes.startsWith("\x89PNG")) {
            EXPECT_LT(device.pos(), c.bytes.size() / 2) << c.name;
        }
    }

    QBuffer device;
    device.setData("not a picture");
    QString why;
    EXPECT_TRUE(ReadPicture(device, kSkinPicture, &why).isNull());
    EXPECT_TRUE(why.startsWith(QStringLiteral("the picture states no size: "))) << why.toStdString();
}

}  // namespace
}  // namespace platform
