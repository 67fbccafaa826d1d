#include "client/app/RoomReplies.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/cls_room.h"
#include "client/game/RoomConfigFile.h"
#include "client/lobby/HostReplies.h"
#include "client/lobby/RoomPlayerReplies.h"
#include "client/net/ReceiveDispatch.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/PopMsg.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"
#include "client/support/NumberText.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/msgboxapi/PendingInvite.h"
#include "client/video/LeadPageCalls.h"
#include "client/video/VideoInfos.h"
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
    const int32_t rtype = c.CurRoom->rtype;
    if (rtype >= 1 && rtype <= 3) {
        ResetRoomOnEnter();
    } else if (rtype == kVideoRoom) {
        CallInstalled(RoomEntryWindows().showRoomPage, "showRoomPage", rtype);
        VideoInfoState& videos = VideoInfos();
        AssignNumber(videos.VideoListRoomId, QString::number(c.CurRoom->roomid));
        videos.VideoListKind = 2;
        SendMsg_57(seat, c.CurRoom->roomid, 2);
    }
}

void Entered(const QStringList& Msg) {
    if (LeadPage().visible && LeadPage().visible()) CallInstalled(LeadPage().shutDown, "frmLead.ShutDown");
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
        SetConfigInfo(me.roomIp, static_cast<uint16_t>((port >> 8) | (port << 8)), me.roomIp2, me.userId);
        c.CurGameId = c.EnterGameId;
        // A room id that does not fit keeps the previous one.
        AssignNumber(c.CurRoomId, QString::number(c.EnterRoomId));
        c.CurRoom = c.EnterRoom;
        c.EnterRoomState = 0;
        c.EnterRoomTime = platform::TimeGetTime();
        RememberRoom(c);
        CallInstalled(RoomEntryWindows().shutBox, "shutBox");
        OpenRoomPage(c, me.playerinfo.seat);
        SendMsg_50(me.playerinfo.seat, c.CurGameId);
    }
    // An invitation waits for its own room; any successful entry forgets it.
    PendingInviteRecord& invite = PendingInvite();
    if (invite.PendingInviteCode > 0 && invite.gameId == c.EnterGameId && invite.roomId == c.EnterRoomId)
        SendMsg_46(ShellMain().MyInfo.playerinfo.seat, kJoinByInviteCode, static_cast<int>(invite.PendingInviteCode));
    invite = {};
    CallInstalled(RoomEntryWindows().roomVoiceButton, "roomVoiceButton", kPlayRoomVoice);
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

void RecMsg_29(const QStringList&) {
    RoomLinkRecord& link = ShellMain().RoomLink;
    // Every reply while the link is healthy moves the stamp on, so the
    // reconnect comes only after two minutes without an answer.
    if (Catalog().CurRoom && link.state == 0) link.time = platform::TimeGetTime();
}

void RegisterRoomReplies(ReceiveDispatch& dispatch) {
    dispatch.RegisterGameHandler(2, RecMsg_2);
    dispatch.RegisterGameHandler(5, RecMsg_5);
    dispatch.RegisterGameHandler(6, RecMsg_6);
    dispatch.RegisterGameHandler(7, RecMsg_7);
    dispatch.RegisterGameHandler(14, RecMsg_14);
    dispatch.RegisterGameHandler(29, RecMsg_29);
    RegisterHostReplies(dispatch);
}

}  // namespace korvath
