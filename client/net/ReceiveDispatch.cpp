#include "client/net/ReceiveDispatch.h"

#include "client/net/NW_clsNetWork.h"
#include "client/net/NetState.h"
#include "client/support/ErrorLog.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"

#include <exception>

namespace korvath {
namespace {

// The room-voice header (seat, frame type, check id) its handler reads.
constexpr int kRoomVoiceHeaderSize = 5;

// A C++ exception has no run-time error number; it is logged as the generic
// "invalid procedure call".
constexpr int kHandlerErrorNumber = 5;

QString Describe(const QString& link, int cmdType, int msgindex, const QStringList& Msg) {
    return QStringLiteral("Recmsg(") + link + QStringLiteral(")  cmdtype = ") + QString::number(cmdType) +
           QLatin1Char('\t') + QStringLiteral(" msgindex = ") + QString::number(msgindex) + QStringLiteral("\t\t") +
           QStringLiteral(" msg = ") + Msg.join(QLatin1Char(';'));
}

// Runs a receive handler; what it throws ends this message's handling only.
template <typename Call>
void Guarded(const QString& where, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogError(where, kHandlerErrorNumber, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        LogError(where, kHandlerErrorNumber, QStringLiteral("unknown exception"));
    }
}

// A copy of the type's handler, so that a handler that registers another in
// its place runs to its end.
template <typename Handler, size_t N>
Handler Find(const std::array<Handler, N>& handlers, int cmdType) {
    return cmdType >= 0 && static_cast<size_t>(cmdType) < N ? handlers[static_cast<size_t>(cmdType)] : Handler();
}

}  // namespace

bool ReceiveDispatch::IsGameLinkType(int t) {
    return t == 1 || t == 2 || (t >= 5 && t <= 7) || (t >= 10 && t <= 12) || t == 14 || t == 29 || (t >= 40 && t <= 53) ||
           (t >= 55 && t <= 59) || (t >= 63 && t <= 69);
}

bool ReceiveDispatch::IsGameLinkRawType(int t) { return t == 60 || t == 61 || t == 110; }

bool ReceiveDispatch::IsChatLinkType(int t) { return (t >= 101 && t <= 109) || (t >= 111 && t <= 126) || t == 128; }

bool ReceiveDispatch::RegisterGameHandler(int cmdType, Handler handler) {
    if (!IsGameLinkType(cmdType)) return false;
    game_[cmdType] = std::move(handler);
    return true;
}

bool ReceiveDispatch::RegisterGameRawHandler(int cmdType, RawHandler handler) {
    if (!IsGameLinkRawType(cmdType)) return false;
    gameRaw_[cmdType] = std::move(handler);
    return true;
}

bool ReceiveDispatch::RegisterChatHandler(int cmdType, Handler handler) {
    if (!IsChatLinkType(cmdType)) return false;
    chat_[cmdType] = std::move(handler);
    return true;
}

void ReceiveDispatch::BindGameLink(NW_clsNetWork& link) {
    link.SetReceiveMessage([this](int t, int i, const QStringList& Msg) { MsgRecv_ReceiveMessage(t, i, Msg); });
    link.SetReceiveMessageEx([this](int t, int i, const QByteArray& Msg) { MsgRecv_ReceiveMessageEx(t, i, Msg); });
}

// The chat link's byte messages go nowhere.
void ReceiveDispatch::BindChatLink(NW_clsNetWork& link) {
    link.SetReceiveMessage([this](int t, int i, const QStringList& Msg) { ChatMsgRecv_ReceiveMessage(t, i, Msg); });
    link.SetReceiveMessageEx(nullptr);
}

void ReceiveDispatch::MsgRecv_ReceiveMessage(int cmdType, int msgindex, const QStringList& Msg) {
    const QString where = QStringLiteral("MsgRecv_ReceiveMessage  rec");
    Guarded(where, [&] {
        if (IsLogging()) WriteLog(Describe(QStringLiteral("平台游戏链接"), cmdType, msgindex, Msg));
        if (cmdType == kMsgLinkLost) {
            if (!Net().IsClosing) ShowSystemMessageBox(QStringLiteral("与服务器断开连接！"));
            return;
        }
        if (const Handler handler = Find(game_, cmdType)) handler(Msg);
    });
}

void ReceiveDispatch::MsgRecv_ReceiveMessageEx(int cmdType, int, const QByteArray& Msg) {
    const QString where = QStringLiteral("MsgRecv_ReceiveMessageEx  rec");
    // Msg holds the body and one appended zero.
    if (cmdType == 110 && Msg.size() - 1 < kRoomVoiceHeaderSize) {
        WriteLog(where + QStringLiteral(":  room voice of %1 bytes dropped: shorter than its header").arg(Msg.size() - 1));
        return;
    }
    Guarded(where, [&] {
        if (const RawHandler handler = Find(gameRaw_, cmdType)) handler(Msg);
    });
}

void ReceiveDispatch::ChatMsgRecv_ReceiveMessage(int cmdType, int msgindex, const QStringList& Msg) {
    const QString where = QStringLiteral("ChatMsgRecv_ReceiveMessage  rec");
    Guarded(where, [&] {
        if (IsLogging()) WriteLog(Describe(QStringLiteral("平台聊天链接"), cmdType, msgindex, Msg));
        if (!IsChatLinkType(cmdType)) {
            WrongChatType(where, cmdType);
            return;
        }
        const Handler handler = Find(chat_, cmdType);
        if (!handler) {
            WriteLog(where + QStringLiteral(":  cmdtype = %1 has no chat-link handler, dropped").arg(cmdType));
            return;
        }
        handler(Msg);
    });
}

// One box at a time: a server that keeps sending such messages gets one box
// on screen, and the others only in the log, until the user closes it.
void ReceiveDispatch::WrongChatType(const QString& where, int cmdType) {
    if (*wrongTypeBox_) {
        WriteLog(where + QStringLiteral(":  cmdtype = %1 is no chat-link message; its box is already shown").arg(cmdType));
        return;
    }
    *wrongTypeBox_ = true;
    SystemBox box;
    box.text = QStringLiteral("错误的消息编号");
    box.onClosed = [shown = wrongTypeBox_] { *shown = false; };
    ShowSystemMessageBox(box);
}

}  // namespace korvath
