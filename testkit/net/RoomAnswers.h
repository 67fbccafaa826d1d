#pragma once

#include <QHash>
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

    // The name and seat an entry gives a user.
    struct Seat {
        QString nickName;
        int seat = 0;
    };

    Enter enter = Enter::kEntered;
    QString refusal = QStringLiteral("房间已满，请选择其他房间进入！");
    QString nickName = QStringLiteral("tester_1");
    int seat = 7;
    quint16 roomPort = 8888;  // the port the entry reply names
    bool roomKeepAlive = true;  // answers 29 with 29
    ChatAlive chatAlive = ChatAlive::kAlive;
    // Accounts that enter with a name and seat of their own; every other
    // entry gets `nickName` and `seat`.
    QHash<QString, Seat> seats;

    // The name and seat an entry (type 2, the account first) is given.
    Seat SeatOf(const ServerMessage& entry) const;

    // Answers one message of the room server (type 2, 29 and 51).
    void Room(LinkPeer& peer, const ServerMessage& message) const;
    // Answers one message of the chat server (type 102).
    void Chat(LinkPeer& peer, const ServerMessage& message) const;
};

}  // namespace testkit
