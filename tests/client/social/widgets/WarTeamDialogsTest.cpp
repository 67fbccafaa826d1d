// The create dialog and the directory as the user drives them: typing
// limits, OK, back, the directory's pages, bars, search modes and the
// main window's state after closing; with screenshots of each state.
#include "../WarTeamFixture.h"

#include "Screenshot.h"
#include "WindowTestApp.h"
#include "client/social/widgets/frmCreateWarTeam.h"
#include "client/social/widgets/frmWarTeam.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "platform/paths/ProgramPaths.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>

namespace socialtest {
namespace {

using korvath::MyWarTeam;

void Type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c == QLatin1Char('\n') ? Qt::Key_Return : 0, Qt::NoModifier,
                        c == QLatin1Char('\n') ? QStringLiteral("\r") : QString(c));
        QApplication::sendEvent(box, &press);
    }
}

void Mouse(QWidget* control, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF at(control->width() / 2.0, control->height() / 2.0);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, at, control->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &event);
}

void Click(QWidget* control) {
    Mouse(control, QEvent::MouseButtonPress);
    Mouse(control, QEvent::MouseButtonRelease);
}

// A 113 reply of `count` teams from the sample directory's kinds of entries.
QStringList Reply(int page, int total, int count) {
    const QStringList names{QStringLiteral("龙之队"), QStringLiteral("一二三四五六七八"), QStringLiteral("<b>x&y</b>"),
                            QStringLiteral("Storm16_Clan_XYZ"), QStringLiteral("夜猫子"), QStringLiteral("冰封王座"),
                            QStringLiteral("兽族之光"), QStringLiteral("暗夜精灵")};
    const QString longNotice = QStringLiteral("本战队成立于二零零八年，专注魔兽争霸三对战，每周三周五晚上八点集体训练，欢迎各族高手加入我们一起冲击");
    QStringList f{"1", QString::number(page), QString::number(total), QString::number(count)};
    for (int i = 0; i < count; ++i)
        f << QString::number(77 + i + 8 * std::max(page - 1, 0)) << names[i] << QString::number(i == 7 ? 255 : i % 4)
          << QString::number(40 - 3 * i)
          << (i == 1 ? longNotice : i == 2 ? QStringLiteral("<b>x&y</b>") : QStringLiteral("每晚八点集合训练"));
    return f;
}

class WarTeamDialogsTest : public WarTeamTest {
protected:
    void SetUp() override {
        korvath::test::WindowTestApp();
        WarTeamTest::SetUp();
        const QString program = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
        platform::SetProgramFolder(program);
        korvath::SkinImageList().SetPath(program + QStringLiteral("\\skin\\"));
    }
    void TearDown() override {
        korvath::SkinImageList().SetPath(QString());
        platform::SetProgramFolder(QString());
        WarTeamTest::TearDown();
    }
    void Shot(QWidget& window, const char* name) {
        EXPECT_FALSE(korvath::test::SaveScreenshot(window, QLatin1String(name)).isEmpty()) << name;
    }
};

TEST_F(WarTeamDialogsTest, TheCreateDialogKeepsItsLimitsAndWaitsForTheAnswer) {
    korvath::social::frmCreateWarTeam dialog(nullptr);
    dialog.Display();
    EXPECT_TRUE(dialog.isVisible());
    Shot(dialog, "war_team_create_empty");

    struct Case {
        QString typed, kept;
    };
    const Case names[] = {
        {QStringLiteral("一二三四五六七八"), QStringLiteral("一二三四五六七八")},
        {QStringLiteral("一二三四五六七八九"), QStringLiteral("一二三四五六七八")},
        {QStringLiteral("abcdefghijklmno汉"), QStringLiteral("abcdefghijklmno")},
        {QStringLiteral("abcdefghijklmnop"), QStringLiteral("abcdefghijklmnop")},
    };
    for (const Case& c : names) {
        dialog.textWarTeamName->clear();
        Type(dialog.textWarTeamName, c.typed);
        EXPECT_EQ(dialog.textWarTeamName->text(), c.kept) << c.typed.toStdString();
    }
    Type(dialog.txtWarTeamInfo, QStringLiteral("每晚八点集合训练\n周末联赛全员到齐不得缺席"));
    EXPECT_EQ(dialog.txtWarTeamInfo->toPlainText(), QStringLiteral("每晚八点集合训练\n周末联赛全员到齐不得缺")) << "40 bytes";

    dialog.textWarTeamName->setText(QStringLiteral("<b>x&y</b>龙"));
    Shot(dialog, "war_team_create_full");
    Click(dialog.iButOK);
    ASSERT_EQ(SentOf(112).size(), 1);
    korvath::RecMsg_112({"0", QStringLiteral("战队名称已经存在，请换一个名称！")});
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("战队名称已经存在，请换一个名称！")});
    EXPECT_EQ(dialog.textWarTeamName->text(), QStringLiteral("<b>x&y</b>龙")) << "a refusal leaves the texts";

    Click(dialog.iButCancel);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.textWarTeamName->text().isEmpty());
    EXPECT_TRUE(dialog.txtWarTeamInfo->toPlainText().isEmpty());
}

TEST_F(WarTeamDialogsTest, TheDirectoryShowsPagesBarsAndSearches) {
    korvath::social::frmWarTeam window(nullptr);
    window.Display();
    korvath::RecMsg_113(Reply(1, 3, 8));
    EXPECT_EQ(window.lblWarTeamInfo[10]->text(), QStringLiteral("<b>x&y</b>"));
    EXPECT_EQ(QTextDocumentFragment::fromHtml(window.lblWarTeamInfo[12]->toolTip()).toPlainText(),
              QStringLiteral("<b>x&y</b>"))
        << "tool tips are plain text";
    Shot(window, "war_team_directory_full_page");

    Mouse(window.lblWarTeamInfo[16], QEvent::MouseButtonPress);  // row 3
    Mouse(window.lblWarTeamInfo[31], QEvent::MouseMove);         // row 6
    Mouse(window.imgPageDown, QEvent::MouseMove);
    EXPECT_TRUE(window.imgWarTeamChoose->isVisibleTo(&window));
    EXPECT_TRUE(window.imgWarTeamMove->isVisibleTo(&window));
    EXPECT_EQ(window.imgWarTeamMove->pos(), QPoint(2, 48 + 6 * korvath::social::frmWarTeam::kRowPitch));
    Shot(window, "war_team_directory_bars");

    Click(window.imgPageDown);
    Click(window.imgPageUp);
    EXPECT_EQ(SentOf(113).size(), 1) << "page 2 asked; page 1 has no page before it";

    korvath::RecMsg_113(Reply(1, 1, 5));
    EXPECT_EQ(window.lblPageNum->text(), QStringLiteral("1/1"));
    Click(window.imgPageUp);
    Click(window.imgPageDown);
    EXPECT_TRUE(Sent().isEmpty());
    Shot(window, "war_team_directory_single_page");

    Type(window.txtSearch, QStringLiteral("123"));
    window.txtSearch->setCursorPosition(1);
    Type(window.txtSearch, QStringLiteral("a"));
    EXPECT_EQ(window.txtSearch->text(), QStringLiteral("1"));
    Click(window.iButSearch);
    ASSERT_EQ(SentOf(113).size(), 1);
    korvath::RecMsg_113(Reply(0, 3, 3));
    EXPECT_EQ(korvath::WarTeamDirectoryPage().lblWarTeamInfo[10].Tag, QStringLiteral("3"));
    EXPECT_FALSE(window.lblPageNum->isVisibleTo(&window));
    EXPECT_FALSE(window.imgPageUp->isVisibleTo(&window));
    EXPECT_FALSE(window.imgPageDown->isVisibleTo(&window));
    Shot(window, "war_team_directory_search");
    Type(window.txtGoPage, QStringLiteral("3"));
    Click(window.imgGoPage);
    EXPECT_EQ(SentOf(113).size(), 1) << "the full list's page 3";

    Click(window.imgSearchTypeName);
    EXPECT_EQ(window.txtSearch->maxLength(), 16);
    Type(window.txtSearch, QStringLiteral("一二三四五六七八九"));
    EXPECT_EQ(window.txtSearch->text(), QStringLiteral("一二三四五六七八"));
    Shot(window, "war_team_directory_name_mode");
    Click(window.imgSearchTypeNum);
    EXPECT_TRUE(window.txtSearch->text().isEmpty());
    EXPECT_EQ(window.txtSearch->maxLength(), 8);
}

TEST_F(WarTeamDialogsTest, ClosingTheDirectoryBringsTheMainWindowBackToNormal) {
    QWidget main;
    korvath::ProgramWindows().Forms.insert(QStringLiteral("frmmain"), &main);
    main.showMinimized();
    korvath::social::frmWarTeam window(&main);
    window.Display();
    korvath::RecMsg_113(Reply(1, 3, 8));
    Click(window.iButBack);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(main.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(korvath::WarTeamDirectory().OtherWarTeam.count(), 0);
    EXPECT_TRUE(window.lblWarTeamInfo[0]->text().isEmpty());
}

}  // namespace
}  // namespace socialtest
