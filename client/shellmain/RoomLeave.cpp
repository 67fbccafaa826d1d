#include "client/shellmain/RoomLeave.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/InstalledCall.h"
#include "client/ui/msgboxapi/MessageBox.h"

namespace korvath {

bool CheckLeaveRoomMsg(const QString& text) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(Catalog().CurGameId));
    if (game && game->runState == 2) {
        MessageBox(text, 100, 0, QString(), QString(), 0, ShellMain().CurPage);
        return false;
    }
    return true;
}

bool CheckLeaveRoom() {
    return CheckLeaveRoomMsg(QStringLiteral("魔兽争霸启动中，不能离开房间！需要退出退出游戏才能离开房间！"));
}

void LeaveRoom() {
    CatalogState& c = Catalog();
    const RoomEntryCalls& w = RoomEntryWindows();
    if (c.CurRoomId > 0) SendMsg_4(ShellMain().MyInfo.userId, 1, c.CurRoomId);
    if (c.CurRoom && c.CurRoom->rtype >= 1 && c.CurRoom->rtype <= 3) CallInstalled(w.showRoomList, "showRoomList");
    ShellMain().RoomLink = {};
    c.CurRoomId = 0;
    c.CurGameId = 0;
    c.EnterRoomIP.clear();
    c.CurRoom = {};
    CallInstalled(w.leaveRoomGame, "leaveRoomGame");
    CallInstalled(w.clearRoomChat, "clearRoomChat");
    CallInstalled(w.clearRoomPlayers, "clearRoomPlayers");
    mainwindow::SetRoomTitle(2, QString(), nullptr);
    CallInstalled(w.setFlgFrm, "setFlgFrm", 0);
    CallInstalled(w.roomVoiceButton, "roomVoiceButton", 1);
    CallInstalled(w.roomVoiceButton, "roomVoiceButton", 3);
}

}  // namespace korvath
