#include "client/shellmain/RoomReplies.h"

#include "client/catalog/GameTable.h"
#include "client/net/ReceiveDispatch.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/NumberText.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "platform/clock/Clock.h"

namespace korvath {
namespace {

QString Field(const QStringList& Msg, qsizetype i) { return i < Msg.size() ? Msg.at(i) : QString(); }

void Entered(const QStringList& Msg) {
    CatalogState& c = Catalog();
    if (c.EnterGameId <= 0 || c.EnterRoomId <= 0) return;
    UserInfo& me = ShellMain().MyInfo;
    me.nickName = Field(Msg, 1);
    me.roomIp = Field(Msg, 2);
    AssignNumber(me.roomPort, Field(Msg, 3));
    me.roomIp2 = Field(Msg, 4);
    AssignNumber(me.playerinfo.seat, Field(Msg, 5));
    c.CurGameId = c.EnterGameId;
    // A room id that does not fit keeps the previous one.
    AssignNumber(c.CurRoomId, QString::number(c.EnterRoomId));
    c.CurRoom = c.EnterRoom;
    c.EnterRoomState = 0;
    c.EnterRoomTime = platform::TimeGetTime();
    const RoomEntryCalls& w = RoomEntryWindows();
    CallRoomWindow(w.shutBox, "shutBox");
    if (c.CurRoom && c.CurRoom->rtype >= 1 && c.CurRoom->rtype <= 4)
        CallRoomWindow(w.showRoomPage, "showRoomPage", c.CurRoom->rtype);
}

}  // namespace

void RecMsg_2(const QStringList& Msg) {
    const QString result = Field(Msg, 0);
    if (result == QLatin1String("0")) {
        Entered(Msg);
    } else if (result != QLatin1String("127")) {
        const RoomEntryCalls& w = RoomEntryWindows();
        if (w.boxVisible && w.boxVisible()) CallRoomWindow(w.shutBox, "shutBox");
        PopMsg(Msg);
    }
}

void RecMsg_29(const QStringList&) {
    RoomLinkRecord& link = ShellMain().RoomLink;
    // Every reply while the link is healthy moves the stamp on, so the
    // reconnect comes only after two minutes without an answer.
    if (Catalog().CurRoom && link.state == 0) link.time = platform::TimeGetTime();
}

void PopMsg(const QStringList& Msg) {
    if (ReadNumber<int>(Field(Msg, 0)) == 2) {
        MessageBox(Field(Msg, 1), 101, 2, QString(), QString(), 0, nullptr, std::nullopt, QStringLiteral("充值"),
                   Deployment().WebUrl(QStringLiteral("/battle/imp/")));
    } else {
        MessageBox(Field(Msg, 1), 4, 2, QString());
    }
}

void RegisterRoomReplies(ReceiveDispatch& dispatch) {
    dispatch.RegisterGameHandler(2, RecMsg_2);
    dispatch.RegisterGameHandler(29, RecMsg_29);
}

}  // namespace korvath
