#include "client/lobby/RoomChat.h"

#include "client/net/senders/ChatLinkSenders.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "platform/clock/Clock.h"
#include "client/support/InstalledCall.h"

#include <Qt>

namespace korvath {
namespace {

constexpr uint32_t kLineGapMs = 1000;
constexpr qsizetype kMaxLine = 200;
constexpr int kRoomLineKind = 3;

RoomChatServices& Services() {
    static RoomChatServices services;
    return services;
}

}  // namespace

RoomChatState& RoomChat() {
    static RoomChatState state;
    return state;
}

void SetRoomChatServices(RoomChatServices services) { Services() = std::move(services); }

const RoomChatServices& InstalledRoomChatServices() { return Services(); }

RoomChatSent SendRoomChatLine(const QString& input) {
    QString text = input.trimmed();
    const UserInfo& me = ShellMain().MyInfo;
    if (!text.isEmpty() && text.section(QLatin1Char(':'), 0, 0) == QLatin1String("GM")) {
        // The marker and its colon go; "GM" alone has no colon to lose.
        if (text != QLatin1String("GM")) text = text.mid(3);
        SendMsg_124(me.chatId, me.account, text);
        return RoomChatSent::GmLine;
    }
    CallInstalled(Services().filterKeyWords, "FilterKeyWords", text);
    if (text.isEmpty()) return RoomChatSent::Nothing;
    RoomChatState& state = RoomChat();
    const uint32_t now = platform::TimeGetTime();
    if (state.lineSent && platform::TicksBetween(state.LastRoomChatTime, now) < kLineGapMs) {
        const QStringList notice{QStringLiteral("7"), QString(), QStringLiteral("您说话的速度太快")};
        CallInstalled(Services().systemLine, "RecMsg_6", notice);
        return RoomChatSent::TooFast;
    }
    if (text.size() > kMaxLine) text.truncate(kMaxLine);
    if (text.contains(QLatin1Char('\\'))) text += QLatin1Char(' ');
    SendMsg_6(me.userId, kRoomLineKind, text);
    state.LastRoomChatTime = platform::TimeGetTime();
    state.lineSent = true;
    return RoomChatSent::RoomLine;
}

bool IsRoomChatSendKey(int key, bool shift, bool control, bool alt) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    return key == Qt::Key_S && alt && !shift && !control;
}

}  // namespace korvath
