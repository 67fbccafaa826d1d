#include "client/game/team/QueueReplies.h"

#include "client/game/GameStartCalls.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/team/ReplyFields.h"
#include "client/game/team/Team.h"
#include "client/game/team/TeamPageCalls.h"
#include "client/shellmain/PopMsg.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/InstalledCall.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"

namespace korvath {
namespace {

using replyfields::Field;

constexpr int32_t kTeamUpBox = 2;
constexpr int32_t kPageBox = 100;
constexpr int32_t kRoomBox = 101;
constexpr int32_t kCancelOnly = 0;
constexpr int32_t kSingleButton = 1;
constexpr int32_t kOkCancel = 2;

QObject* CurrentPage() { return ShellMain().CurPage.data(); }

QObject* RoomPageWindow() { return ProgramWindows().Forms.value(QStringLiteral("frmcommon")).data(); }

// The server's text in the room's general box.
void ServerText(const QString& text) { MessageBox(text, kRoomBox, kOkCancel, QString()); }

}  // namespace

void RecMsg_42(const QStringList& Msg) {
    const QString kind = Field(Msg, 0);
    const QString result = Field(Msg, 1);
    uint8_t& state = GameStart().MatchQueueState;
    if (kind == QLatin1String("1")) {
        if (result == QLatin1String("0")) {
            state = 1;
        } else {
            PopMsg({result, Field(Msg, 2)});
        }
    } else if (kind == QLatin1String("2")) {
        if (result == QLatin1String("0")) {
            state = 0;
        } else if (result == QLatin1String("2")) {
            ServerText(Field(Msg, 2));
        }
    }
    frmEnterWar_ShowEnterOrStart();
}

// The queue's progress numbers are never shown.
void RecMsg_43(const QStringList&) {}

void RecMsg_45(const QStringList& Msg) {
    const QString kind = Field(Msg, 0);
    if (kind == QLatin1String("1")) {
        // The pool's one team-up box: a second notice shows the same box.
        MessageBox(QStringLiteral("正在进行配队,请稍候..."), kTeamUpBox, kSingleButton, QString(), QString(), 0,
                   CurrentPage());
    } else if (kind == QLatin1String("0")) {
        MessageBox(Field(Msg, 1), kPageBox, kOkCancel, QString(), QString(), 0, CurrentPage());
    }
}

void RecMsg_46(const QStringList& Msg) {
    if (Field(Msg, 0) == QLatin1String("2"))
        MessageBox(Field(Msg, 1), kPageBox, kCancelOnly, QString(), QString(), 0, RoomPageWindow());
}

void RecMsg_47(const QStringList& Msg) {
    if (Field(Msg, 0) == QLatin1String("2")) ServerText(Field(Msg, 1));
}

void RecMsg_48(const QStringList& Msg) {
    const QString result = Field(Msg, 0);
    if (result == QLatin1String("1")) {
        // Only a formed match is left; a queued user stays queued.
        if (GameStart().MatchQueueState == 2) {
            GameStart().MatchQueueState = 0;
            Team().TeamKind = 0;
            CallInstalled(TeamPage().hostListReturn, "HostListReturn");
        }
    } else if (result == QLatin1String("2")) {
        ServerText(Field(Msg, 1));
    }
    frmEnterWar_ShowEnterOrStart();
}

// The answer goes out from the box's "regroup" action on OK; a countdown
// that runs out leaves the box open.
void RecMsg_53(const QStringList&) {
    MessageBox(QStringLiteral("由于您的对手没来，点击确定系统将重新为你分配一个对手！"), kRoomBox, kOkCancel,
               QStringLiteral("regroup"), QString(), 60);
}

}  // namespace korvath
