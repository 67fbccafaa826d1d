#include "TestApp.h"
#include "client/ui/widgets/Zr_cDIBSectionRegion.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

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
