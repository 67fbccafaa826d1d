#pragma once

#include <QHash>
#include <QString>

namespace testkit {

class LinkPeer;
class LinkServer;
struct ServerMessage;

// The room server's side of the room chat. A connection is in a room from
// its entry (type 2) until it leaves (type 4) or closes; a line it sends
// (type 6) goes to every connection in the same room, the sender's own
// included, as type 6 with kind 3, the sender's nickname and the text.
class RoomChatRelay {
public:
    // Notes one message of the room server; `nickName` is the name the
    // entry reply gives the user.
    void Room(LinkServer& server, LinkPeer& peer, const ServerMessage& message, const QString& nickName);

private:
    struct Member {
        QString nickName;
        QString roomId;
    };
    QHash<const LinkPeer*, Member> members_;
};

}  // namespace testkit
