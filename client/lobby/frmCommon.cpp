#include "client/lobby/frmCommon.h"

#include "client/catalog/GameTable.h"
#include "client/game/actionbar/frmEnterWar.h"
#include "client/game/hostteam/HostTeamPanel.h"
#include "client/game/hostteam/frmHostTeam.h"
#include "client/lobby/frmEmptyWeb.h"
#include "client/lobby/frmHostList.h"
#include "client/lobby/frmNowChat.h"
#include "client/lobby/frmRoomPlayer.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/ShellMainState.h"

namespace korvath {
namespace {

QWidget* Slot(QWidget* page, int width, int height) {
    auto* slot = new QWidget(page);
    slot->resize(width, height);
    slot->hide();
    return slot;
}

}  // namespace

frmCommon::frmCommon()
    : PageFrame(QLatin1String(kFormName), 2, QStringLiteral("reuse\\commonBackGround.gif")),
      picHostListBg(Slot(this, 510, 332)),
      picFriendBg(Slot(this, 215, 518)),
      picHostTeamBg(Slot(this, 733, 332)),
      picChatBg(Slot(this, 499, 177)),
      PicReady(Slot(this, 226, 177)),
      picEmptyWeb(Slot(this, 226, 333)) {
    resize(969, 522);
}

QString frmCommon::TabCaption() const {
    const RoomRef& room = Catalog().CurRoom;
    return QLatin1Char(' ') + (room ? room->roomName : QString()) + QLatin1Char(' ');
}

void frmCommon::PlacePanels() {
    frmHostList& hostList = LoadedPanel<frmHostList>();
    hostList.SetShowHostTeamSlot([this] { ShowHostTeamSlot(); });
    hostList.Display(picHostListBg, 3, 4);
    LoadedPanel<frmHostTeam>().Display(picHostTeamBg, 3, 4);
    HostTeam().showHostList = [this](int index) { ShowHostListFromTeam(index); };
    LoadedPanel<frmRoomPlayer>().Display(picFriendBg, 750, 4);
    LoadedPanel<frmNowChat>().Display(picChatBg, 3, 340);
    LoadedPanel<frmEnterWar>().Display(PicReady, 515, 340);
    LoadedPanel<frmEmptyWeb>().Display(picEmptyWeb, 515, 4);
}

void frmCommon::Display() {
    ShellMainState& shell = ShellMain();
    if (shell.CurPage == this) return;
    if (shell.CurPage) ShutDownPage(shell.CurPage);
    if (isHidden()) {
        PlacePanels();
        if (flgFrm != 0) {
            picHostListBg->hide();
            picEmptyWeb->hide();
        } else {
            picHostTeamBg->hide();
        }
        ShowInPageArea();
    }
    mainwindow::SetRoomTitle(2, TabCaption(), this);
    mainwindow::SetBackVisible(true);
    shell.CurPage = this;
}

void frmCommon::ShowHostTeam() {
    picHostTeamBg->show();
    picHostListBg->hide();
    flgFrm = 1;
}

void frmCommon::ShowHostListFromTeam(int index) {
    picHostTeamBg->hide();
    picHostListBg->show();
    frmHostList& hostList = LoadedPanel<frmHostList>();
    hostList.EnableHostTeamTab(true);
    hostList.iBtnTab_Click(static_cast<int16_t>(index));
    picEmptyWeb->show();
}

void frmCommon::ShowHostTeamSlot() {
    picHostTeamBg->show();
    picHostListBg->hide();
    picEmptyWeb->hide();
}

}  // namespace korvath
