#include "client/shellmain/RoomEntry.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/net/NetState.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/MainWindowCalls.h"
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

constexpr int kConnected = 7;
constexpr uint32_t kConnectGuardMs = 3000;
constexpr int16_t kHighPing = 90;

// The leading number of a caption; an empty caption counts as 0.
int CaptionNumber(const QString& text) { return ReadNumber<int>(text).value_or(0); }

QString EnterAddress() {
    const CatalogState& c = Catalog();
    return c.EnterRoomIP.isEmpty() ? GetContectIP(c.EnterGameId, c.EnterRoom.get()) : c.EnterRoomIP;
}

QString ChangeRoomText() {
    const RoomRef& cur = Catalog().CurRoom;
    return QStringLiteral("您正在房间 ") + (cur ? cur->roomName : QString()) + QStringLiteral(" 确定要切换房间吗？");
}

}  // namespace

bool InRoom() { return Catalog().CurRoomId > 0 && Catalog().CurGameId > 0; }

bool IsCatalogueServer(int32_t gameId, const QString& ip) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (!game) return false;
    return game->ipText.FirstWhere([&ip](const QString& text) { return text == ip; }) != 0;
}

void ConnectEnterRoom() {
    if (NW_clsNetWork* link = Net().GameNet.get()) link->Connect(EnterAddress(), Deployment().roomPort);
}

void OpenEnteringBox() {
    MessageBox(QStringLiteral("正在进入房间......"), 1, 1, QStringLiteral("0"), QString(), 0, ShellMain().CurPage);
}

namespace {

void StartEntry(int32_t gameId, int16_t roomId, const QString* friendIp) {
    CatalogState& c = Catalog();
    c.EnterRoom = FindGameRoom(gameId, roomId);
    if (!c.EnterRoom) return;
    if (friendIp) {
        // Another user's word decides where the game link goes: only to a
        // server the catalogue lists for the game.
        if (!IsCatalogueServer(gameId, *friendIp)) {
            WriteLog(QStringLiteral("room entry: \"%1\" is no server of game %2, not entered").arg(*friendIp).arg(gameId));
            return;
        }
        c.EnterRoomIP = *friendIp;
    }
    const uint32_t now = platform::TimeGetTime();
    if (platform::TicksBetween(c.EnterRoomTime, now) > kConnectGuardMs) {
        const QString address = friendIp ? *friendIp : GetContectIP(gameId, c.EnterRoom.get());
        if (NW_clsNetWork* link = Net().GameNet.get()) link->Connect(address, Deployment().roomPort);
        c.EnterRoomState = 2;
    } else {
        c.EnterRoomState = 1;
    }
    c.EnterGameId = gameId;
    c.EnterRoomId = roomId;
    c.EnterRoomTime = now;
    OpenEnteringBox();
}

}  // namespace

void StartRoomEntry(int32_t gameId, int16_t roomId) { StartEntry(gameId, roomId, nullptr); }

void AskChangeRoom(int32_t gameId, int16_t roomId, int16_t pingval, const QString& friendIp) {
    const CatalogState& c = Catalog();
    const bool sameServer = friendIp.isEmpty() || friendIp == ShellMain().MyInfo.roomIp;
    if (gameId == c.CurGameId && roomId == c.CurRoomId && sameServer) {
        mainwindow::lblRoomTitle_Click(2);
        return;
    }
    if (!CheckLeaveRoom()) return;
    QStringList msg{QString::number(gameId), QString::number(roomId)};
    if (!friendIp.isEmpty()) msg << friendIp;
    MessageBox(ChangeRoomText(), 100, 2, QStringLiteral("changeroom"), QString(), 0, nullptr, msg, QString(),
               QString(), pingval);
}

void AskPingWarning(int32_t gameId, int16_t roomId) {
    MessageBox(QStringLiteral("该房间延迟严重，您确定进入吗？"), 100, 2, QStringLiteral("PingMsg"), QString(), 0,
               ShellMain().CurPage, QStringList{QString::number(gameId), QString::number(roomId)});
}

void EnterLeadRoom(int32_t gameId, int16_t roomId, int16_t ping) {
    if (InRoom()) {
        AskChangeRoom(gameId, roomId, ping);
    } else if (ping < kHighPing) {
        StartRoomEntry(gameId, roomId);
    } else {
        AskPingWarning(gameId, roomId);
    }
}

bool EnterFriendRoom(int32_t gameId, int16_t roomId, const QString& ip) {
    if (InRoom()) {
        const CatalogState& c = Catalog();
        if (gameId == c.CurGameId && roomId == c.CurRoomId && ip == ShellMain().MyInfo.roomIp) {
            mainwindow::lblRoomTitle_Click(2);
            return false;
        }
        AskChangeRoom(gameId, roomId, 0, ip);
        return true;
    }
    StartEntry(gameId, roomId, &ip);
    return true;
}

void QuickRoomClick(int16_t index, int16_t videoRoomId, int16_t prizeRoomId) {
    const RoomEntryCalls& w = RoomEntryWindows();
    const int32_t war3 = Catalog().War3GameId;
    if (index == 0) {
        CallInstalled(w.showRoomList, "showRoomList");
    } else if (index == 1) {
        if (InRoom()) {
            AskChangeRoom(war3, videoRoomId, 0);
        } else {
            StartRoomEntry(war3, videoRoomId);
        }
    } else if (index == 2) {
        if (InRoom()) {
            AskChangeRoom(war3, prizeRoomId, 0);
        } else {
            CallInstalled(w.showAwardPage, "showAwardPage");
        }
    }
    CallInstalled(w.hidePopupWeb, "hidePopupWeb");
}

void EnterRoomStep() {
    CatalogState& c = Catalog();
    const RoomEntryCalls& w = RoomEntryWindows();
    const bool boxShown = w.boxVisible && w.boxVisible();
    const uint32_t now = platform::TimeGetTime();
    NW_clsNetWork* link = Net().GameNet.get();
    if (boxShown && platform::TicksBetween(c.EnterRoomTime, now) >= 1000) {
        c.EnterRoomTime = now;
        const int v = CaptionNumber(CallInstalled(w.boxCounter, "boxCounter"));
        if (v > 1) {
            CallInstalled(w.setBoxCounter, "setBoxCounter", QString::number(v - 1));
            // A link still connecting is restarted once a second.
            if (c.EnterRoomState == 2 && link && link->GetConnectState() != kConnected) ConnectEnterRoom();
        } else if (v == 1) {
            CallInstalled(w.setBoxNote, "setBoxNote", QStringLiteral("无法连接远程服务器!"));
            CallInstalled(w.setBoxCounter, "setBoxCounter", QString());
        }
    }
    if (c.EnterRoomState == 1) {
        if (boxShown && CaptionNumber(CallInstalled(w.boxCounter, "boxCounter")) <= 58) {
            c.EnterRoomState = 2;
            ConnectEnterRoom();
        }
    } else if (c.EnterRoomState == 2) {
        if (link && link->GetConnectState() == kConnected) {
            c.EnterRoomState = 3;
            const UserInfo& me = ShellMain().MyInfo;
            const int roomId = c.EnterRoom ? static_cast<int16_t>(c.EnterRoom->roomid) : 0;
            SendMsg_2(me.account, me.userId, 1, roomId, 0);
        }
    }
}

}  // namespace korvath
