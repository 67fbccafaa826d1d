#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace testkit {

class LinkPeer;
class LinkServer;
struct ServerMessage;

// The room server's side of room voice. A connection is in a room from its
// entry (type 2) until it leaves (type 4); every message 110 it sends goes
// to every other connection in the same room, its body unchanged. Alone in
// a room, a speaker's header is never acknowledged.
class RoomVoiceRelay {
public:
    // Notes one message of the room server.
    void Room(LinkServer& server, LinkPeer& peer, const ServerMessage& message);
    // Tells the connections of `account` to stop speaking (a 110 of frame
    // type 3); false when the account is in no room.
    bool Stop(const QString& account);

private:
    struct Member {
        QString account;
        QString roomId;
    };
    QHash<LinkPeer*, Member> members_;
};

}  // namespace testkit
