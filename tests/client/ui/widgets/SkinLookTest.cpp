#include "Screenshot.h"
#include "TestApp.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/Zr_cDIBSectionRegion.h"
#include "client/ui/widgets/iButton.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace korvath {
namespace {

// The default skin as the build staged it in the program folder.
class SkinLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WindowTestApp();
        UiKit() = {};
        SkinImageList().SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
    }
    Picture Skin(const char* key) { return SkinImageList().Picture(QString::fromLatin1(key)); }
};

// A window painted with a skin picture.
class SkinnedWindow : public QWidget {
public:
    explicit SkinnedWindow(Picture background) : background_(std::move(background)) {
        if (background_) resize(background_->size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (background_) QPainter(this).drawImage(0, 0, *background_);
    }

private:
    Picture background_;
};

// The pictures of the skin list, each as its fields: path, width, height,
// style, tone and label.
QList<QStringList> ListedPictures() {
    QList<QStringList> pictures;
    QFile list(QStringLiteral(KORVATH_SKIN_LIST));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return pictures;
    QTextStream text(&list);
    while (!text.atEnd()) {
        const QString line = text.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) pictures << line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return pictures;
}

TEST_F(SkinLookTest, EveryListedPictureLoadsThroughTheCacheAtItsSize) {
    const QList<QStringList> pictures = ListedPictures();
    ASSERT_FALSE(pictures.isEmpty());
    for (const QStringList& fields : pictures) {
        ASSERT_EQ(fields.size(), 6) << fields.join(QLatin1Char(' ')).toStdString();
        const Picture picture = SkinImageList().Picture(fields[0]);
        ASSERT_NE(picture, nullptr) << fields[0].toStdString();
        EXPECT_EQ(picture->size(), QSize(fields[1].toInt(), fields[2].toInt())) << fields[0].toStdString();
    }
}

// A button, like a shaped window, takes the shape of its picture: the pixels
// in its mask colour (white, or black for mask colour 0) are see-through and
// do not answer the mouse. So every GIF of the skin shows a face over most of
// its rectangle under either colour, and a button answers where a user
// clicks it, not only on a drawn line.
TEST_F(SkinLookTest, EveryPictureAnswersOverMostOfItsRectangle) {
    constexpr double kLeast = 0.75;
    for (const QStringList& fields : ListedPictures()) {
        if (!fields[0].endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) continue;
        const Picture picture = SkinImageList().Picture(fields[0]);
        ASSERT_NE(picture, nullptr) << fields[0].toStdString();
        const QImage image = picture->convertToFormat(QImage::Format_RGB32);
        qsizetype white = 0, black = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            white += std::count(line, line + image.width(), 0xFFFFFFFFu);
            black += std::count(line, line + image.width(), 0xFF000000u);
        }
        const double answering = 1.0 - static_cast<double>(std::max(white, black)) / (image.width() * image.height());
        EXPECT_GE(answering, kLeast) << fields[0].toStdString() << " answers on " << answering * 100
                                     << " % of its rectangle";
    }
}

// Buttons keyed with black (mask colour 0) and shown keyed with white too
// hold neither colour, so no part of them turns see-through; the create
// dialog gets no region and so holds no white.
TEST_F(SkinLookTest, PicturesShownUnderEitherMaskColourHoldNeitherColour) {
    const struct {
        const char* key;
        std::vector<QRgb> absent;
    } cases[] = {
        {"btn\\search1.gif", {0xFF000000, 0xFFFFFFFF}},  {"btn\\search2.gif", {0xFF000000, 0xFFFFFFFF}},
        {"btn\\back1.gif", {0xFF000000, 0xFFFFFFFF}},    {"btn\\back2.gif", {0xFF000000, 0xFFFFFFFF}},
        {"frmwarteam\\in1.gif", {0xFF000000, 0xFFFFFFFF}}, {"frmwarteam\\in2.gif", {0xFF000000, 0xFFFFFFFF}},
        {"createwarteam\\createwarteam.gif", {0xFFFFFFFF}},
    };
    for (const auto& c : cases) {
        const Picture picture = Skin(c.key);
        ASSERT_NE(picture, nullptr) << c.key;
        const QImage image = picture->convertToFormat(QImage::Format_RGB32);
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found += std::count(c.absent.begin(), c.absent.end(), image.pixel(x, y)) > 0;
        EXPECT_EQ(found, 0) << c.key;
    }
}

TEST_F(SkinLookTest, TheMessageBoxPicturesMakeAShapedWindowWithItsButtons) {
    SkinnedWindow box(Skin("msgbox\\msgbox.gif"));
    ASSERT_EQ(box.size(), QSize(304, 170));
    Zr_cDIBSectionRegion region;
    region.CreateFromPicture(Skin("msgbox\\msgbox.gif"));
    region.CreateInDibRg(0xFFFFFF);
    region.SetApplied(&box, true);
    // The rounded corners are cut away, the body is kept.
    EXPECT_FALSE(box.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(box.mask().contains(QPoint(150, 80)));

    struct Placed {
        const char* normal;
        const char* hover;
        QPoint at;
    };
    for (const Placed& p : {Placed{"btn\\sure1.gif", "btn\\sure2.gif", {64, 125}},
                            Placed{"btn\\cancel1.gif", "btn\\cancel2.gif", {208, 125}},
                            Placed{"btn\\xx1.gif", "btn\\xx2.gif", {260, 0}}}) {
        auto* button = new iButton(&box);
        button->move(p.at);
        button->SetMouseOutPicSized(Skin(p.normal));
        button->SetMouseInPic(Skin(p.hover));
    }
    EXPECT_FALSE(test::SaveScreenshot(box, QStringLiteral("skin_msgbox")).isEmpty());
    region.Destroy();
}

TEST_F(SkinLookTest, TheMainWindowOutlineAndTheIcons) {
    SkinnedWindow main(Skin("frmmain\\main2.gif"));
    ASSERT_EQ(main.size(), QSize(1024, 724));
    SkinnedWindow panel(Skin("frmmain\\playerInfo.gif"));
    panel.setParent(&main);
    panel.move(20, 60);
    // The window and its panel each take the outline of their picture.
    Zr_cDIBSectionRegion region, panelRegion;
    region.CreateFromPicture(Skin("frmmain\\main2.gif"));
    region.CreateInDibRg(0xFFFFFF);
    region.SetApplied(&main, true);
    panelRegion.CreateFromPicture(Skin("frmmain\\playerInfo.gif"));
    panelRegion.CreateInDibRg(0xFFFFFF);
    panelRegion.SetApplied(&panel, true);
    EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(test::SaveScreenshot(main, QStringLiteral("skin_main")).isEmpty());

    // The tray's three icons are real icons.
    for (const char* icon : {"icon\\frmmain.ico", "icon\\frmmsgbox.ico", "icon\\frmweb.ico"}) {
        const Picture picture = Skin(icon);
        ASSERT_NE(picture, nullptr) << icon;
        EXPECT_TRUE(picture->hasAlphaChannel()) << icon;
    }
    panelRegion.Destroy();
    region.Destroy();
}

}  // namespace
}  // namespace korvath
