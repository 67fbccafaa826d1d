#include "client/shellmain/RoomEntryReply.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/cls_room.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/PopMsg.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"
#include "client/support/NumberText.h"
#include "client/ui/msgboxapi/PendingInvite.h"
#include "platform/clock/Clock.h"

namespace korvath {
namespace {

constexpr int32_t kVideoRoom = 4;
constexpr int32_t kJoinByInviteCode = 2;
constexpr int16_t kPlayRoomVoice = 2;

QString Field(const QStringList& Msg, qsizetype i) { return i < Msg.size() ? Msg.at(i) : QString(); }

// "_R" and the id of each parent room, outermost first; the room's own id is not part of it.
QString ParentPath(const RoomRef& room) {
    QString path;
    for (RoomRef parent = room && room->hasFather ? room->fatherRoom.lock() : nullptr; parent;
         parent = parent->hasFather ? parent->fatherRoom.lock() : nullptr)
        path.prepend(QStringLiteral("_R") + QString::number(parent->roomid));
    return path;
}

void RememberRoom(const CatalogState& c) {
    UserCfg* user = UserConfig().CurrentUser();
    if (!user) {
        WriteLog(QStringLiteral("RecMsg_2: no saved user to remember the room for"));
        return;
    }
    user->lastroom = QStringLiteral("Game") + QString::number(c.CurGameId) + (c.CurRoomId > 0 ? ParentPath(c.CurRoom) : QString());
    SaveUserCfg();
}

void OpenRoomPage(const CatalogState& c, uint16_t seat) {
    if (!c.CurRoom) {
        WriteLog(QStringLiteral("RecMsg_2: the room entered is not in the catalogue"));
        return;
    }
    const RoomEntryCalls& w = RoomEntryWindows();
    const int32_t rtype = c.CurRoom->rtype;
    if (rtype >= 1 && rtype <= 3) {
        CallInstalled(w.resetRoomOnEnter, "resetRoomOnEnter");
    } else if (rtype == kVideoRoom) {
        CallInstalled(w.showRoomPage, "showRoomPage", rtype);
        CallInstalled(w.setVideoListRequest, "setVideoListRequest", c.CurRoom->roomid);
        SendMsg_57(seat, c.CurRoom->roomid, 2);
    }
}

void Entered(const QStringList& Msg) {
    const RoomEntryCalls& w = RoomEntryWindows();
    if (w.leadPageVisible && w.leadPageVisible()) CallInstalled(w.shutLeadPage, "shutLeadPage");
    CatalogState& c = Catalog();
    if (c.EnterGameId > 0 && c.EnterRoomId > 0) {
        UserInfo& me = ShellMain().MyInfo;
        me.nickName = Field(Msg, 1);
        me.roomIp = Field(Msg, 2);
        AssignNumber(me.roomPort, Field(Msg, 3));
        me.roomIp2 = Field(Msg, 4);
        AssignNumber(me.playerinfo.seat, Field(Msg, 5));
        // The port arrived in network order; the game module wants the number.
        const auto port = static_cast<uint16_t>(me.roomPort);
        CallInstalled(w.writeRoomConfig, "writeRoomConfig", me.roomIp, static_cast<uint16_t>((port >> 8) | (port << 8)),
                      me.roomIp2, me.userId);
        c.CurGameId = c.EnterGameId;
        // A room id that does not fit keeps the previous one.
        AssignNumber(c.CurRoomId, QString::number(c.EnterRoomId));
        c.CurRoom = c.EnterRoom;
        c.EnterRoomState = 0;
        c.EnterRoomTime = platform::TimeGetTime();
        RememberRoom(c);
        CallInstalled(w.shutBox, "shutBox");
        OpenRoomPage(c, me.playerinfo.seat);
        SendMsg_50(me.playerinfo.seat, c.CurGameId);
    }
    // An invitation waits for its own room; any successful entry forgets it.
    PendingInviteRecord& invite = PendingInvite();
    if (invite.PendingInviteCode > 0 && invite.gameId == c.EnterGameId && invite.roomId == c.EnterRoomId)
        SendMsg_46(ShellMain().MyInfo.playerinfo.seat, kJoinByInviteCode, static_cast<int>(invite.PendingInviteCode));
    invite = {};
    CallInstalled(w.roomVoiceButton, "roomVoiceButton", kPlayRoomVoice);
}

}  // namespace

void RecMsg_2(const QStringList& Msg) {
    const QString result = Field(Msg, 0);
    if (result == QLatin1String("0")) {
        Entered(Msg);
    } else if (result != QLatin1String("127")) {
        const RoomEntryCalls& w = RoomEntryWindows();
        if (w.boxVisible && w.boxVisible()) CallInstalled(w.shutBox, "shutBox");
        PopMsg(Msg);
    }
}

}  // namespace korvath
