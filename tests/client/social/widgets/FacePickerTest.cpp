// The face picker: its grid, hovering, the preview's place and the codes a
// click hands to the chat window that opened it.
#include "Screenshot.h"
#include "WindowTestApp.h"
#include "bench/GifBlocks.h"
#include "client/social/FaceCodes.h"
#include "client/social/FacePicker.h"
#include "client/social/widgets/frmFace.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/ucAniGIFWidget.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvath::test {
namespace {

using namespace facepicker;

// The grid has 13 columns and 3 rows of 24-pixel cells, plus one closing pixel each way: 13 * 24 +
// 1 = 313 and 3 * 24 + 1 = 73. Index 14 is therefore column 1 of row 1, at (24, 24). The last
// column ends at x 311, so x 312 belongs to no face.
TEST(FacePickerGrid, PlacesPreviewsAndCodes) {
    EXPECT_EQ(QSize(kWidth, kHeight), QSize(313, 73));
    EXPECT_EQ(FacePlace(0), QPoint(0, 0));
    EXPECT_EQ(FacePlace(14), QPoint(24, 24));
    EXPECT_EQ(FacePlace(38), QPoint(288, 48));
    EXPECT_EQ(FaceAt(QPoint(24, 24)), 14);
    EXPECT_EQ(FaceAt(QPoint(312, 10)), -1);
    for (int index = 0; index < kFaces; ++index) {
        // A preview at x 265 would lie over columns 11 and 12, which start at x 264 and 288, so
        // these two get it at the left. PreviewPlace counts faces from 1, hence index + 1.
        const bool leftEnd = index % 13 == 11 || index % 13 == 12;
        EXPECT_EQ(PreviewPlace(index + 1), leftEnd ? QPoint(1, 1) : QPoint(265, 1)) << index;
    }
    const struct {
        int index;
        const char* code;
    } codes[] = {{0, "\\01"}, {8, "\\09"}, {9, "\\10"}, {38, "\\39"}, {78, "\\79"}};
    // The code is a backslash and the index plus one, padded to two digits: index 8 gives \09 and
    // index 9 gives \10.
    for (const auto& c : codes) EXPECT_EQ(FaceCode(c.index), QLatin1String(c.code)) << c.index;
}

class FacePickerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        WindowTestApp();
        platform::SetProgramFolder(qEnvironmentVariable("KORVATH_PROGRAM_DIR"));
        SkinImageList().SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
        // Both frames start hidden, so a visible frame later is the work of Display.
        chatFrame_.hide();
        warFrame_.hide();
        // The receivers note the opener and the index, so clicks_ shows which window was told and
        // in what order.
        frmFace::SetReceiver(1, &chatFrame_, [this](int16_t index) { clicks_ << QStringLiteral("chat %1").arg(index); });
        frmFace::SetReceiver(2, &warFrame_, [this](int16_t index) { clicks_ << QStringLiteral("war %1").arg(index); });
    }
    void TearDown() override {
        // Receivers are held statically and their lambdas capture this fixture, so they must be
        // removed before it is destroyed.
        frmFace::SetReceiver(1, nullptr, {});
        frmFace::SetReceiver(2, nullptr, {});
        SkinImageList().SetPath(QString());
        platform::SetProgramFolder(QString());
    }
    QWidget chatFrame_;
    QWidget warFrame_;
    QStringList clicks_;
};

TEST_F(FacePickerWindow, HoverFramesAndPreviewsAClickGoesToTheOpener) {
    frmFace& picker = frmFace::Loaded();
    EXPECT_EQ(&picker, &frmFace::Loaded());
    // This geometry differs from the picker's on purpose: Display has to replace it with its own
    // place and the grid's size.
    chatFrame_.setGeometry(5, 5, 20, 20);
    picker.Display(&chatFrame_, 1, 104);
    // FlgForm selects the receiver of a click. The opener sets it after Display.
    picker.FlgForm = 1;
    EXPECT_EQ(chatFrame_.geometry(), QRect(1, 104, 313, 73));
    EXPECT_TRUE(chatFrame_.isVisible());
    EXPECT_EQ(picker.parentWidget(), &chatFrame_);
    EXPECT_FALSE(picker.picShowFace->isVisible());

    picker.imgs_MouseMove(11);
    EXPECT_EQ(picker.SelFace(), 11);
    EXPECT_TRUE(picker.picShowFace->isVisible());
    // Face 11 lies in one of the two columns whose preview goes to the left; face 4 below gets the
    // right-hand place.
    EXPECT_EQ(picker.picShowFace->pos(), QPoint(1, 1));
    EXPECT_FALSE(picker.imgs[11]->pixmap().isNull());
    picker.imgs_MouseMove(4);
    EXPECT_EQ(picker.picShowFace->pos(), QPoint(265, 1));
    // The Tag marks the framed face. Moving on must clear the old mark as well as set the new one.
    EXPECT_EQ(picker.imgs[11]->property("Tag").toString(), QString());
    EXPECT_EQ(picker.imgs[4]->property("Tag").toString(), QStringLiteral("1"));
    EXPECT_FALSE(test::SaveScreenshot(chatFrame_, QStringLiteral("face_picker")).isEmpty());

    picker.imgs_Click(4);
    EXPECT_EQ(clicks_, QStringList{QStringLiteral("chat 4")});
    // A click hides the preview but leaves the face framed, which is why the next move over face 4
    // does not bring it back.
    EXPECT_FALSE(picker.picShowFace->isVisible());
    // Hovering the framed face again shows nothing new.
    picker.imgs_MouseMove(4);
    EXPECT_FALSE(picker.picShowFace->isVisible());

    // Opened from the war-team window, the picker moves there and the chat
    // panel's frame hides.
    picker.Display(&warFrame_, 2, 3);
    picker.FlgForm = 2;
    EXPECT_FALSE(chatFrame_.isVisible());
    EXPECT_EQ(picker.parentWidget(), &warFrame_);
    picker.imgs_Click(38);
    // With FlgForm at 0 a click has no receiver, so the click on face 1 adds nothing to clicks_.
    picker.FlgForm = 0;
    picker.imgs_Click(1);
    EXPECT_EQ(clicks_, (QStringList{QStringLiteral("chat 4"), QStringLiteral("war 38")}));
    // The picker is a child of warFrame_ by now. It is detached before the delete, since Qt
    // destroys a frame's remaining children along with the frame.
    picker.setParent(nullptr);
    delete &picker;
}

// The preview takes faces only: a face file of a skin package that states
// more than a face is refused before any of it is decoded, and the preview
// stays empty.
TEST_F(FacePickerWindow, ThePreviewTakesNothingLargerThanAFace) {
    QTemporaryDir program;
    ASSERT_TRUE(QDir().mkpath(program.filePath(QStringLiteral("skin/face"))));
    // Width and height are each held to 64: one pixel more in either is refused. The small face
    // comes last to show that a refusal does not block the next preview.
    const struct {
        int face;  // the file's number: the picker's index + 1
        int width, height;
        bool taken;
    } cases[] = {{1, 64, 64, true}, {2, 65, 64, false}, {3, 64, 65, false}, {4, 16, 16, true}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> gif = gifblocks::DenseGif(c.width, c.height, c.width * c.height, c.width, c.height);
        QFile file(program.filePath(QStringLiteral("skin/face/%1.gif").arg(c.face)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file closes when it leaves the loop's scope, which writes out its buffer before the
        // picker reads it.
        file.write(reinterpret_cast<const char*>(gif.data()), qint64(gif.size()));
    }
    // This replaces the folder from SetUp, so the picker reads the files just written. TearDown
    // clears it again.
    platform::SetProgramFolder(program.path());
    frmFace& picker = frmFace::Loaded();
    picker.Display(&chatFrame_, 1, 104);
    for (const auto& c : cases) {
        picker.imgs_MouseMove(static_cast<int16_t>(c.face - 1));
        EXPECT_TRUE(picker.picShowFace->isVisible()) << c.face;
        // Face 2 follows a face that was taken, so a width of 0 also proves that the earlier
        // picture does not stay in the preview. The preview itself is still shown, only empty.
        EXPECT_EQ(picker.uShowface->View().ActualWidth(), c.taken ? c.width : 0) << c.face;
        EXPECT_EQ(picker.uShowface->View().FrameCount(), c.taken ? 1 : 0) << c.face;
    }
    picker.setParent(nullptr);
    delete &picker;
}

}  // namespace
}  // namespace korvath::test
