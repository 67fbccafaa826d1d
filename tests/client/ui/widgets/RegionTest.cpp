#include "TestApp.h"
#include "client/ui/widgets/Zr_cDIBSectionRegion.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace korvath {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

Picture Paint(int width, int height, const std::function<QColor(int x, int y)>& colour) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, colour(x, y));
    }
    return std::make_shared<const QImage>(std::move(image));
}

QRegion RegionOf(const Picture& picture, uint32_t transparent) {
    Zr_cDIBSectionRegion region;
    region.CreateFromPicture(picture);
    region.CreateInDibRg(transparent);
    return region.Region().value_or(QRegion(0, 0, 999, 999));
}

TEST(Region, KeepsEveryPixelThatDiffersFromTheTransparentColour) {
    struct Case {
        const char* what;
        Picture picture;
        uint32_t transparent;
        QRegion expected;
    };
    const Case cases[] = {
        {"white middle column", Paint(3, 2, [](int x, int) { return x == 1 ? Qt::white : Qt::black; }), kWhite,
         QRegion(0, 0, 1, 2) + QRegion(2, 0, 1, 2)},
        {"all white", Paint(3, 2, [](int, int) { return Qt::white; }), kWhite, QRegion()},
        {"no white", Paint(3, 2, [](int, int) { return Qt::black; }), kWhite, QRegion(0, 0, 3, 2)},
        {"white corners", Paint(4, 3, [](int x, int y) { return (x == 0 || x == 3) && y == 0 ? Qt::white : Qt::red; }),
         kWhite, QRegion(0, 1, 4, 2) + QRegion(1, 0, 2, 1)},
        // Rows of 21 bytes padded to 24: the padding is never read as pixels.
        {"seven wide, black transparent", Paint(7, 2, [](int x, int) { return x == 6 ? Qt::black : Qt::blue; }), 0,
         QRegion(0, 0, 6, 2)},
    };
    for (const Case& c : cases) EXPECT_EQ(RegionOf(c.picture, c.transparent), c.expected) << c.what;
}

// Larger outlines against the region cut pixel by pixel from the rectangle:
// the same pixels, and the same rectangles, as the window system receives them.
TEST(Region, LargerOutlinesMatchThePixelByPixelRegion) {
    struct Case {
        const char* what;
        std::function<bool(int x, int y)> cut;
    };
    constexpr int kWidth = 41;
    constexpr int kHeight = 29;
    const Case cases[] = {
        {"rounded corners",
         [](int x, int y) {
             const int dx = std::min(x, kWidth - 1 - x);
             const int dy = std::min(y, kHeight - 1 - y);
             return dx + dy < 4;
         }},
        {"hole in the middle", [](int x, int y) { return x > 10 && x < 30 && y > 8 && y < 20; }},
        {"holes side by side", [](int x, int y) { return y > 5 && y < 12 && (x % 10 > 3 && x % 10 < 7); }},
        {"columns", [](int x, int) { return x % 3 == 1; }},
        {"rows", [](int, int y) { return y % 4 < 2; }},
        {"chequer", [](int x, int y) { return (x + y) % 2 == 0; }},
        {"diagonal", [](int x, int y) { return x == y; }},
        {"all but one pixel", [](int x, int y) { return x != 20 || y != 28; }},
        {"edges only", [](int x, int y) { return x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1; }},
    };
    for (const Case& c : cases) {
        QRegion expected(0, 0, kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (c.cut(x, y)) expected -= QRegion(x, y, 1, 1);
        const QRegion made =
            RegionOf(Paint(kWidth, kHeight, [&](int x, int y) { return c.cut(x, y) ? Qt::white : Qt::darkGreen; }), kWhite);
        EXPECT_EQ(made, expected) << c.what;
        EXPECT_TRUE(made.xored(expected).isEmpty()) << c.what;
        EXPECT_EQ(made.rectCount(), expected.rectCount()) << c.what;
    }
}

TEST(Region, TheBufferIsBottomUpWithPaddedRows) {
    Zr_cDIBSectionRegion region;
    region.CreateFromPicture(Paint(7, 2, [](int, int y) { return y == 0 ? QColor(1, 2, 3) : QColor(4, 5, 6); }));
    EXPECT_EQ(region.GetBytesPerScanLine(), 24);
    const uint8_t* bits = region.GetDIBSectionBitsPtr();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 6);  // memory row 0 is the bottom row, blue first
    EXPECT_EQ(bits[24 + 2], 1);
    region.ClearUp();
    EXPECT_EQ(region.GetDIBSectionBitsPtr(), nullptr);
    // Without a picture nothing is made, and the region of nothing is empty.
    region.CreateFromPicture(nullptr);
    region.CreateInDibRg(kWhite);
    EXPECT_TRUE(region.Region()->isEmpty());
}

TEST(Region, AppliedListsEachWindowOnceAndDestroyGivesTheRectanglesBack) {
    test::WindowTestApp();
    QWidget a, b, c;
    for (QWidget* w : {&a, &b, &c}) w->resize(3, 2);
    Zr_cDIBSectionRegion region;
    region.CreateFromPicture(Paint(3, 2, [](int x, int) { return x == 1 ? Qt::white : Qt::black; }));
    region.CreateInDibRg(kWhite);
    region.SetApplied(&a, true);
    region.SetApplied(&a, true);
    region.SetApplied(&b, true);
    region.SetApplied(&c, true);
    EXPECT_TRUE(region.Applied(&a));
    EXPECT_EQ(a.mask(), QRegion(0, 0, 1, 2) + QRegion(2, 0, 1, 2));

    region.SetApplied(&b, false);
    EXPECT_FALSE(region.Applied(&b));
    EXPECT_TRUE(b.mask().isEmpty());
    EXPECT_TRUE(region.Applied(&a));
    EXPECT_TRUE(region.Applied(&c));

    region.Destroy();
    EXPECT_FALSE(region.Applied(&a));
    EXPECT_TRUE(a.mask().isEmpty());
    EXPECT_TRUE(c.mask().isEmpty());
    EXPECT_FALSE(region.Region().has_value());

    // An all-white picture leaves nothing of the window to show.
    region.CreateFromPicture(Paint(3, 2, [](int, int) { return Qt::white; }));
    region.CreateInDibRg(kWhite);
    region.SetApplied(&a, true);
    EXPECT_FALSE(a.mask().isEmpty());
    EXPECT_FALSE(a.mask().intersects(a.rect()));
}

}  // namespace
}  // namespace korvath
