// The result viewer's window: where it shows, the tips popup in front of it,
// late head pictures, and its screenshots.
#include "Screenshot.h"
#include "WindowTestApp.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/FormLoading.h"
#include "client/shellmain/HeadPictures.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/video/ResultWindows.h"
#include "client/video/frmScore.h"
#include "platform/paths/ProgramPaths.h"
#include "tests/client/video/ScoreEntries.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korvath::test {
namespace {

// Each test starts with no results and a temporary program folder holding head pictures 0, 1 and
// 10002. Head 9999 is absent until a test copies it in, which is how a picture can arrive late.
class ScoreWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowTestApp();
        Scores() = {};
        SkinImageList().SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
        platform::SetProgramFolder(program_.path());
        const QDir heads(program_.filePath(QStringLiteral("UserHeadPhoto")));
        // QFile::copy creates no folders, so this one has to exist before the three copies.
        QDir().mkpath(heads.path());
        const QString web = qEnvironmentVariable("KORVATH_TEST_DATA") + QStringLiteral("/web/battle/");
        QFile::copy(QStringLiteral(KORVATH_HEAD_PLACEHOLDER),
                    heads.filePath(QStringLiteral("0.gif")));
        QFile::copy(web + QStringLiteral("user/head/1.gif"), heads.filePath(QStringLiteral("1.gif")));
        QFile::copy(web + QStringLiteral("2010/head/10002.gif"), heads.filePath(QStringLiteral("10002.gif")));
        main_ = std::make_unique<QWidget>();
        main_->resize(1024, 724);
        main_->setStyleSheet(QStringLiteral("background: #0b1a33"));
        WindowRegistry& windows = ProgramWindows();
        // The registry counts in twips, 15 to a pixel: 1024 * 15 = 15360 and 724 * 15 = 10860, the
        // sizes the centring check starts from.
        windows.MainWidth = 1024 * 15;
        windows.MainHeight = 724 * 15;
        windows.Forms.insert(QStringLiteral("frmmain"), main_.get());
        windows.FormOpen.insert(QStringLiteral("frmmain"), true);
        InstallResultWindows();
        // The viewer becomes a child of main_, so main_ has to stand in the registry as frmmain
        // before this load.
        ASSERT_TRUE(LoadForm(QStringLiteral("frmscore")));
        score_ = qobject_cast<frmScore*>(LoadedForm("frmscore"));
        ASSERT_NE(score_, nullptr);
    }
    void TearDown() override {
        // Deleting the main window deletes its children too, the viewer and a test's tips popup
        // among them, so score_ must not be used from here on.
        main_.reset();
        ProgramWindows().Forms.clear();
        ProgramWindows().FormOpen.clear();
        SetFormLoad(QStringLiteral("frmscore"), {});
        platform::SetProgramFolder({});
        Scores() = {};
    }

    // Hands the widget a mouse move at (3, 3) inside it with no button held. sendEvent returns
    // only after the handlers have run, so a hover effect can be checked at once and the real
    // cursor plays no part.
    static void MoveOver(QWidget* widget) {
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }

    QTemporaryDir program_;
    std::unique_ptr<QWidget> main_;
    frmScore* score_ = nullptr;
};

TEST_F(ScoreWindowTest, AHiddenViewerIsCentredAVisibleOneStaysAndTheTipsStayInFront) {
    auto* tips = new QWidget(main_.get());
    tips->setObjectName(QStringLiteral("frmtips"));
    ProgramWindows().Forms.insert(QStringLiteral("frmtips"), tips);
    ProgramWindows().FormOpen.insert(QStringLiteral("frmtips"), true);
    main_->show();
    tips->show();
    // Display(2) and the "2/2" label need two results.
    PushThreeAgainstTwo();
    PushThreeAgainstTwo();

    ASSERT_TRUE(CallForm("frmscore", "Display", Q_ARG(int, 1)));
    EXPECT_TRUE(score_->isVisible());
    // 2955 twips / 15 = 197 pixels across; 1597.5 / 15 = 106.5 down, expected as 107.
    EXPECT_EQ(score_->pos(), QPoint(197, 107));  // ((15360 - 9450) / 2, (10860 - 7665) / 2) twips
    // raise() moves a widget to the end of its parent's child list, so the last child is the one
    // in front.
    EXPECT_EQ(main_->children().last(), tips) << "the visible tips popup is raised";

    // Off centre and in front of the tips: a Display that centred the viewer or raised the tips
    // again would now be noticed.
    score_->move(40, 30);
    score_->raise();
    tips->hide();
    CallForm("frmscore", "Display", Q_ARG(int, 2));
    EXPECT_EQ(score_->pos(), QPoint(40, 30));
    EXPECT_EQ(main_->children().last(), score_) << "a hidden tips popup is left where it is";
    EXPECT_EQ(score_->lbpagenum->text(), QStringLiteral("2/2"));

    CallForm("frmscore", "ShutDown");
    EXPECT_FALSE(score_->isVisible());
    // ShutDown has hidden the viewer, so this Display centres it again and the place (40, 30) is
    // lost.
    CallForm("frmscore", "Display", Q_ARG(int, 2));
    EXPECT_EQ(score_->pos(), QPoint(197, 107));
}

TEST_F(ScoreWindowTest, NamesArePlainTextAndALateHeadKeepsToItsPlayer) {
    PushScore(1, {{QStringLiteral("<b>x</b>"), 7, 9999, 1, 3, 1}});
    PushScore(2, {{QStringLiteral("乙"), 8, 10002, 2, 0, 1}});
    score_->Display(1);
    EXPECT_EQ(score_->lblinfo1[5]->text(), QStringLiteral("昵称：<b>x</b>"));
    EXPECT_EQ(score_->lblinfo1[5]->textFormat(), Qt::PlainText);
    // main_ is not shown in this test, so isVisible() would be false for every label;
    // isVisibleTo() looks only as far up as the viewer.
    EXPECT_TRUE(score_->lblinfo4[5]->isVisibleTo(score_));
    const QImage placeholder = score_->imgHead[5]->pixmap().toImage();
    ASSERT_FALSE(placeholder.isNull());

    // The missing picture arrives into its place.
    QFile::copy(qEnvironmentVariable("KORVATH_TEST_DATA") + QStringLiteral("/web/battle/user/head/9999.gif"),
                program_.filePath(QStringLiteral("UserHeadPhoto/9999.gif")));
    // The name carries the place, 5, and the head number, 9999. Both matter: after paging, the
    // same name must no longer change place 5.
    ShowDownloadedHeadPic(QStringLiteral("Score_0_5_9999"));
    const QImage arrived = score_->imgHead[5]->pixmap().toImage();
    EXPECT_NE(arrived, placeholder);

    // Paged on with the next button: a late 9999 leaves place 5, now 10002, alone.
    MoveOver(score_->imgScoreBut[4]);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A release names the left button as its cause but no longer lists it as held, unlike the
    // press.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(score_->imgScoreBut[4], &press);
    QCoreApplication::sendEvent(score_->imgScoreBut[4], &release);
    EXPECT_EQ(score_->lbpagenum->text(), QStringLiteral("2/2"));
    EXPECT_FALSE(score_->lblinfo4[5]->isVisibleTo(score_));
    const QImage shown = score_->imgHead[5]->pixmap().toImage();
    ShowDownloadedHeadPic(QStringLiteral("Score_0_5_9999"));
    EXPECT_EQ(score_->imgHead[5]->pixmap().toImage(), shown);
    // Without this, the equality above would prove nothing: it would also hold if place 5 had kept
    // the 9999 picture through the paging.
    EXPECT_NE(shown, arrived);
}

TEST_F(ScoreWindowTest, Screenshots) {
    // Copied before the first Display, so the 9999 player is drawn with his picture from the
    // start.
    QFile::copy(qEnvironmentVariable("KORVATH_TEST_DATA") + QStringLiteral("/web/battle/user/head/9999.gif"),
                program_.filePath(QStringLiteral("UserHeadPhoto/9999.gif")));
    PushThreeAgainstTwo();
    PushScore(0, {{QStringLiteral("长长的昵称测试十六"), 123456789, 10002, 45, 5, 2},
                  {QStringLiteral("冰封王座"), 20001, 9999, 18, 0, 2},
                  {QStringLiteral("血色修道院"), 20002, 1, 27, 2, 1},
                  {QStringLiteral("暗夜精灵"), 20003, 10002, 9, 0, 1}});
    // A third result keeps the second from being the last page, so there is still a page for the
    // next button to go to.
    PushScore(3, {{QStringLiteral("掉线玩家"), 30001, 1, 3, 0, 1}});
    main_->show();
    score_->Display(1);
    EXPECT_FALSE(SaveScreenshot(*score_, QStringLiteral("result_viewer_three_against_two")).isEmpty());
    score_->Display(2);
    MoveOver(score_->imgScoreBut[4]);
    EXPECT_EQ(score_->Page().ButtonTag(4), QStringLiteral("2"));
    EXPECT_FALSE(SaveScreenshot(*score_, QStringLiteral("result_viewer_draw_next_hovered")).isEmpty());
    // Moving onto the viewer itself ends the hover, and the tag falls back from 2 to 1. The
    // picture above therefore has to be taken before this move.
    MoveOver(score_);
    EXPECT_EQ(score_->Page().ButtonTag(4), QStringLiteral("1"));
}

}  // namespace
}  // namespace korvath::test
