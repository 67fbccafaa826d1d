#include "MainWindowFixture.h"
#include "Screenshot.h"
#include "client/catalog/GameTable.h"
#include "client/lobby/frmCommon.h"
#include "client/lobby/frmRoomList.h"
#include "client/shell/frmpicHelp0.h"
#include "client/shellmain/NoticeLines.h"
#include "client/video/frmVideoRoom.h"

#include <QLabel>

namespace korvath::test {
namespace {

// The main window with a logged-in user's realistic panel: the notices as
// the typewriter leaves them, a long war-team name, the VIP badge.
class MainWindowScreenshotTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        folder->WriteAds({QStringLiteral("t=\"3\" hr=\"X【公告】周末联赛报名开始啦！本周六晚八点准时开赛，冠军奖励 500 金币。&#10;"
                                         "新版本修复了录像回放偶尔卡住的问题，感谢各位玩家的反馈。&#10;"
                                         "请勿使用任何外挂程序，一经发现永久封号。\"")});
        LoadAndShow();
        for (int i = 0; i < frm->Logic().NoticeLines.size() && i < 4; ++i) {
            frm->lblCharInfo[i]->setText(frm->Logic().NoticeLines[i]);
            frm->lblCharInfo[i]->show();
        }
        frm->lblTeamName->setText(QStringLiteral("【龙之谷】暗夜精灵战队"));
        frm->lblTeamName->adjustSize();
        frm->imgVip->show();
        auto room = std::make_shared<cls_room>();
        room->roomName = QStringLiteral("周末联赛·复赛甲组（高手专区，限1600分以上）");
        Catalog().CurRoom = room;
    }
    void Save(const char* name) { EXPECT_FALSE(SaveScreenshot(*frm, QLatin1String(name)).isEmpty()) << name; }
};

TEST_F(MainWindowScreenshotTest, EveryPage) {
    Save("main_window_main_page");
    frm->picWarTeam->show();
    frm->picWarTeam->raise();
    Save("main_window_war_team_panel");
    frm->picWarTeam->hide();
    LoadedPage<frmRoomList>().Display();
    Save("main_window_room_list");
    LoadedPage<frmCommon>().Display();
    Save("main_window_room_page");
    LoadedPage<frmVideoRoom>().Display();
    Save("main_window_video_page");
    LoadedPage<frmpicHelp0>().Display(1);
    Save("main_window_help_page");
}

}  // namespace
}  // namespace korvath::test
