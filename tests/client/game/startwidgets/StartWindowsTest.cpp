#include "client/game/start/widgets/frmWar3.h"

#include "Screenshot.h"
#include "WindowTestApp.h"
#include "client/ui/widgets/PlainMessageBox.h"
#include "client/ui/widgets/UiKitState.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace korvath {
namespace {

TEST(StartWindowsTest, TheInWindowViewShowsItsGroundAndTipAndPlaysNothing) {
    test::WindowTestApp();
    SkinImageList().SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
    frmWar3 window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("视频直播"));
    EXPECT_EQ(window.size(), QSize(1024, 725));
    EXPECT_FALSE(window.imgBack->pixmap().isNull()) << "the skin's common ground";
    EXPECT_EQ(window.labLoadTip->text(), QStringLiteral("无视频数据..."));
    EXPECT_EQ(window.Timer1->interval(), 500);
    window.ShowWar3(QStringLiteral("/g/War3.exe"), QStringLiteral("-window"));
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_FALSE(test::SaveScreenshot(window, QStringLiteral("frmWar3")).isEmpty());
}

// The start's refusals and its missing-file notice as the user sees them.
TEST(StartWindowsTest, TheStartsSystemBoxes) {
    test::WindowTestApp();
    const struct {
        const char* name;
        QString text;
    } boxes[] = {
        {"startWar3Running", QStringLiteral("魔兽争霸III已经运行！请关闭魔兽争霸III再点【启动游戏】按钮开始游戏。")},
        {"startLinkDown", QStringLiteral("与服务器断开连接，请重新登陆平台")},
        {"startPathInvalid", QStringLiteral("游戏路径无效，请重新设置！")},
        {"startFileMissing", QStringLiteral("文件丢失，无法启动游戏")},
    };
    for (const auto& box : boxes) {
        SystemBox request;
        request.text = box.text;
        ShowPlainMessageBox(request);
        QMessageBox* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<QMessageBox*>(top); candidate && candidate->isVisible()) shown = candidate;
        }
        ASSERT_NE(shown, nullptr) << box.name;
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Korvath对战平台"));
        EXPECT_EQ(shown->text(), box.text);
        EXPECT_FALSE(test::SaveScreenshot(*shown, QString::fromLatin1(box.name)).isEmpty());
        shown->button(QMessageBox::Ok)->click();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace korvath
