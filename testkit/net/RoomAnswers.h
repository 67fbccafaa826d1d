#pragma once

#include <QString>

namespace testkit {

class LinkPeer;
struct ServerMessage;

// How the stand-in room and chat servers answer entering a room (2), the
// room keep-alive (29) and the chat keep-alive (102). Tests change the
// script between steps.
struct RoomAnswers {
    enum class Enter { kEntered, kWait, kRefuse1, kRefuse2, kSilent, kDrop };
    enum class ChatAlive { kAlive, kEnded, kSilent };

    Enter enter = Enter::kEntered;
    QString refusal = QStringLiteral("房间已满，请选择其他房间进入！");
    QString nickName = QStringLiteral("tester_1");
    int seat = 7;
    quint16 roomPort = 8888;  // the port the entry reply names
    bool roomKeepAlive = true;  // answers 29 with 29
    ChatAlive chatAlive = ChatAlive::kAlive;

    // Answers one message of the room server (type 2, 29 and 51).
    void Room(LinkPeer& peer, const ServerMessage& message) const;
    // Answers one message of the chat server (type 102).
    void Chat(LinkPeer& peer, const ServerMessage& message) const;
};

}  // namespace testkit
