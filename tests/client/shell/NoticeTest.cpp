// The match notice popup.
#include "ShellFixture.h"
#include "WhiteCorners.h"
#include "client/shell/frmTips.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/FormLoading.h"
#include "client/ui/widgets/iButton.h"

#include <QLabel>

namespace korvath::test {
namespace {

// Opens the popup through the form registry, by name, so the tests also cover its registration and
// the signature of Display.
class Notice : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        InstallNoticePopup();
    }
    void TearDown() override {
        // Takes the popup's loader out of the registry again, so that it does not stay registered
        // for later tests.
        SetFormLoad(QLatin1String(frmTips::kFormName), nullptr);
        ShellFixture::TearDown();
    }
    // Shown the way the game link's handler reaches it: by name.
    frmTips& Show(int btype, int actid, const QString& note) {
        EXPECT_TRUE(LoadForm(QLatin1String(frmTips::kFormName)));
        QObject* tips = LoadedForm(frmTips::kFormName);
        // Finds Display at run time by name and parameter types, so renaming it or changing a type
        // compiles but fails here. The call is direct within one thread, and the popup is filled
        // when it returns.
        EXPECT_TRUE(QMetaObject::invokeMethod(tips, "Display", Q_ARG(int, btype), Q_ARG(int, actid), Q_ARG(QString, note)));
        return *qobject_cast<frmTips*>(tips);
    }
};

TEST_F(Notice, EachKindShowsItsPictureCentredInFront) {
    // Kinds 1 and 3 share the winning picture and 2 has its own. The rest, including 0 and 5, fall
    // to the losing one.
    const struct {
        int btype;
        const char* picture;
    } cases[] = {{1, "reuse\\wintip.gif"}, {2, "reuse\\uptip.gif"},   {3, "reuse\\wintip.gif"},
                 {4, "reuse\\losttip.gif"}, {6, "reuse\\losttip.gif"}, {5, "reuse\\losttip.gif"},
                 {0, "reuse\\losttip.gif"}};
    QWidget* other = new QWidget(main.get());
    other->show();
    int id = 100;
    for (const auto& c : cases) {
        const QString note = QStringLiteral("第%1轮比赛结果已公布").arg(c.btype);
        frmTips& tips = Show(c.btype, ++id, note);
        EXPECT_EQ(tips.BackgroundKey(), QLatin1String(c.picture)) << c.btype;
        EXPECT_EQ(tips.Note()->text(), note);
        EXPECT_EQ(tips.property("Tag").toString(), QString::number(id));
        EXPECT_EQ(tips.geometry(), QRect(341, 262, 342, 200));
        EXPECT_TRUE(tips.isVisible());
        // Qt keeps child widgets in stacking order and raise() moves one to the end, so the last
        // child is the front one.
        EXPECT_EQ(main->children().last(), &tips) << "in front of the main window's other windows";
        tips.move(10, 10);  // dragged away: the next notice is centred again
        // Covers the popup again, so the next notice has to bring itself to the front.
        other->raise();
    }
}

// Reading tips after the click relies on the buttons hiding the popup and not deleting it.
TEST_F(Notice, OkAndCloseOnlyHideIt) {
    for (bool ok : {true, false}) {
        frmTips& tips = Show(2, 7, QStringLiteral("恭喜您的战队晋级八强"));
        Click(ok ? static_cast<QWidget&>(*tips.OkButton()) : static_cast<QWidget&>(*tips.CloseButton()));
        EXPECT_FALSE(tips.isVisible()) << ok;
    }
}

TEST_F(Notice, NoticeTextsArePlainText) {
    // The markup and the entity in this text would be interpreted if the label guessed its format.
    // The later calls refill the same popup, which is why tips stays valid for the screenshots.
    frmTips& tips = Show(1, 9, QStringLiteral("<b>粗体</b>&amp;"));
    EXPECT_EQ(tips.Note()->textFormat(), Qt::PlainText);
    Show(1, 10, QStringLiteral("恭喜【龙之谷】暗夜精灵战队在周末联赛第三轮中获胜，积分 +30，请准时参加下一轮比赛！"));
    Save(tips, "notice_win");
    EXPECT_EQ(PaleCorners(tips), "") << "notice_win";
    Show(2, 11, QStringLiteral("恭喜您的战队晋级周末联赛八强，下一轮比赛将于周六 20:30 开始。"));
    Save(tips, "notice_up");
    EXPECT_EQ(PaleCorners(tips), "") << "notice_up";
    Show(4, 12, QStringLiteral("很遗憾，您的战队在本轮比赛中失利，继续加油！"));
    Save(tips, "notice_lost");
    EXPECT_EQ(PaleCorners(tips), "") << "notice_lost";
}

}  // namespace
}  // namespace korvath::test
