#include "client/shellmain/RoomActions.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/net/NetState.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/support/InstalledCall.h"
#include "client/shellmain/RoomLeave.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "platform/clock/Clock.h"

namespace korvath {
namespace {

int32_t GameIdOf(const QString& text) { return ReadNumber<int32_t>(text).value_or(0); }
int16_t RoomIdOf(const QString& text) { return ReadNumber<int16_t>(text).value_or(0); }

// A deferred entry: the enter step connects about two seconds later.
void DeferredEntry(int32_t gameId, int16_t roomId, const RoomRef& room) {
    CatalogState& c = Catalog();
    c.EnterGameId = gameId;
    c.EnterRoomId = roomId;
    c.EnterRoomState = 1;
    c.EnterRoomTime = platform::TimeGetTime();
    c.EnterRoom = room;
    OpenEnteringBox();
}

void ChangeRoom(const MsgBoxAnswer& a) {
    if (a.Msg.size() != 2 && a.Msg.size() != 3) return;
    const int32_t g = GameIdOf(a.Msg.at(0));
    const int16_t r = RoomIdOf(a.Msg.at(1));
    const RoomRef room = FindGameRoom(g, r);
    if (!room) return;
    if (a.Msg.size() == 3 && !IsCatalogueServer(g, a.Msg.at(2))) {
        WriteLog(QStringLiteral("changeroom: \"%1\" is no server of game %2, not entered").arg(a.Msg.at(2)).arg(g));
        return;
    }
    LeaveRoom();
    mainwindow::SetRoomTitle(2, QString(), nullptr);
    if (a.Msg.size() == 2 && a.pingval >= 90) {
        AskPingWarning(g, r);
        return;
    }
    if (a.Msg.size() == 3) Catalog().EnterRoomIP = a.Msg.at(2);
    DeferredEntry(g, r, FindGameRoom(g, r));
}

void PingMsg(const MsgBoxAnswer& a) {
    if (a.Msg.size() != 2) return;
    const int32_t g = GameIdOf(a.Msg.at(0));
    const int16_t r = RoomIdOf(a.Msg.at(1));
    if (InRoom()) {
        AskChangeRoom(g, r, 0);
        return;
    }
    StartRoomEntry(g, r);
}

void FollowFriend(const MsgBoxAnswer& a) {
    if (a.Msg.size() != 4) return;
    const int32_t g = GameIdOf(a.Msg.at(1));
    const int16_t k = ReadNumber<int16_t>(a.Msg.at(2)).value_or(0);
    const int16_t r = RoomIdOf(a.Msg.at(3));
    const RoomRef room = FindGameRoom(g, r);
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(g));
    if (!game || k < 1 || k > game->ipCount || !room) return;
    const RoomEntryCalls& w = RoomEntryWindows();
    if (!CallInstalled(w.isFriend, "isFriend", a.Msg.at(0))) return;
    if (!CheckLeaveRoom()) return;
    LeaveRoom();
    DeferredEntry(g, r, room);
}

void ExitMatchRoom(const MsgBoxAnswer&) {
    if (CheckLeaveRoom()) LeaveRoom();
}

void ExitGame(const MsgBoxAnswer&) {
    if (!CheckLeaveRoom()) return;
    LeaveRoom();
    CallInstalled(RoomEntryWindows().unloadMainWindow, "unloadMainWindow");
}

}  // namespace

void RegisterRoomActions() {
    SetMsgBoxAction(QStringLiteral("changeroom"), ChangeRoom, nullptr);
    SetMsgBoxAction(QStringLiteral("PingMsg"), PingMsg, nullptr);
    SetMsgBoxAction(QStringLiteral("followFriend"), FollowFriend, nullptr);
    SetMsgBoxAction(QStringLiteral("exitMatchRoom"), ExitMatchRoom, nullptr);
    SetMsgBoxAction(QStringLiteral("exitgame"), ExitGame, nullptr);
}

}  // namespace korvath
