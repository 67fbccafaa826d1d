#include "tests/client/app/MainWindowFixture.h"
#include "Screenshot.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/SysMsgList.h"

#include <QLabel>

namespace korvath::test {
namespace {

// The main window's system-message line as the 70 ms tick runs it, with the
// turning logo beside the brand.
class SysMsgLineScreenshotTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        SysMsgList() = {};
        LoadAndShow();
    }
    void TearDown() override {
        SysMsgList() = {};
        MainWindowFixture::TearDown();
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) frm->TimerWork().TimerTessin_Timer();
    }
};

TEST_F(SysMsgLineScreenshotTest, OneMessageRunning) {
    SysMsgList().Append(QStringLiteral("【系统】周末联赛今晚八点开赛，请参赛选手提前进入比赛场。"));
    Ticks(80);
    for (QLabel* label : frm->lblSysMsg) EXPECT_EQ(label->property("Tag").toString(), QStringLiteral("1"));
    EXPECT_LT(frm->lblSysMsg[0]->x(), 800);
    EXPECT_FALSE(SaveScreenshot(*frm, QStringLiteral("main_window_sysmsg_one")).isEmpty());
}

TEST_F(SysMsgLineScreenshotTest, ThreeMessagesRunning) {
    SysMsgList().Append(QStringLiteral("【系统】周末联赛今晚八点开赛"));
    SysMsgList().Append(QStringLiteral("【公告】新版本已发布"));
    SysMsgList().Append(QStringLiteral("【提示】请勿使用外挂"));
    // Until two different messages are on screen together, 400 pixels apart.
    const auto onScreen = [this] {
        QStringList tags;
        for (QLabel* label : frm->lblSysMsg) {
            const QString tag = label->property("Tag").toString();
            if (tag != QLatin1String("0") && label->isVisible() && label->x() < frm->width()) tags << tag;
        }
        return tags;
    };
    int ticks = 0;
    while (onScreen().size() < 2 && ticks < 1000) {
        Ticks(1);
        ++ticks;
    }
    Ticks(60);
    const QStringList shown = onScreen();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_FALSE(SaveScreenshot(*frm, QStringLiteral("main_window_sysmsg_three")).isEmpty());
}

}  // namespace
}  // namespace korvath::test
