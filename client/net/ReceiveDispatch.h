#pragma once

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <array>
#include <memory>

namespace korvath {

class NW_clsNetWork;

// Hands the messages that the two links raise to the receive handlers of
// their types (RecMsg_<type>, which live with the subsystems the messages
// concern). The subsystems register their handlers through the calls below
// when they start; a type without a handler is passed over. A type the chat
// link does not dispatch shows the box "错误的消息编号".
class ReceiveDispatch {
public:
    using Handler = std::function<void(const QStringList& Msg)>;
    using RawHandler = std::function<void(const QByteArray& Msg)>;

    // Types dispatched on the game link (1, 2, 5–7, 10–12, 14, 29, 40–53,
    // 55–59, 63–69), its raw types (60, 61, 110) and the chat link's types
    // (101–109, 111–126, 128).
    static bool IsGameLinkType(int cmdType);
    static bool IsGameLinkRawType(int cmdType);
    static bool IsChatLinkType(int cmdType);

    // Each returns false, and keeps nothing, for a type its link does not
    // dispatch. A later registration of the same type replaces the earlier.
    bool RegisterGameHandler(int cmdType, Handler handler);
    bool RegisterGameRawHandler(int cmdType, RawHandler handler);
    bool RegisterChatHandler(int cmdType, Handler handler);

    // Points the events of a link at the game-link or the chat-link handlers.
    void BindGameLink(NW_clsNetWork& link);
    void BindChatLink(NW_clsNetWork& link);

    // The receivers of the two links' events.
    void MsgRecv_ReceiveMessage(int cmdType, int msgindex, const QStringList& Msg);
    void MsgRecv_ReceiveMessageEx(int cmdType, int msgindex, const QByteArray& Msg);
    void ChatMsgRecv_ReceiveMessage(int cmdType, int msgindex, const QStringList& Msg);

private:
    void WrongChatType(const QString& where, int cmdType);

    // By type; every dispatched type is below kTypes.
    static constexpr int kTypes = 129;

    std::array<Handler, kTypes> game_;
    std::array<RawHandler, kTypes> gameRaw_;
    std::array<Handler, kTypes> chat_;
    // Whether the box of a type the chat link does not know is on screen.
    std::shared_ptr<bool> wrongTypeBox_ = std::make_shared<bool>(false);
};

}  // namespace korvath
