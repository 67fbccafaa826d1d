#pragma once

#include "testkit/room/SampleRoom.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace testkit {

class LinkPeer;
class LinkServer;
struct RoomAnswers;
struct ServerMessage;

// The pages of message 5 that carry `players`: at most 50 a page, each with
// the whole count.
QList<QStringList> PlayerPages(const QList<SamplePlayer>& players);

// Who is in the rooms of the stand-in room server, for several users at
// once. A connection is in a room from its entry (2) until it leaves (4) or
// closes. Asked for its key layout (50), a connection gets the players of its
// room (5): the sample population in the sample room, less the names of
// `liveOnly` (sample accounts, there only while they are), and every
// connection in the room. The others in the room are told of an entry and a
// leave (7). Off until a run switches it on, so that it never answers beside
// a room scenario.
class RoomPopulation {
public:
    bool enabled = false;
    SampleRoomData sample;
    QStringList liveOnly;

    // Notes one message of the room server; `answers` gave the entry its name and seat.
    void Room(LinkPeer& peer, const ServerMessage& message, const RoomAnswers& answers);
    // The players a connection in room `roomId` is sent, in order.
    QList<SamplePlayer> PlayersOf(int roomId) const;

private:
    struct Member {
        int roomId = 0;
        SamplePlayer player;
    };
    void Tell(const LinkPeer& from, int roomId, const QStringList& fields);

    QHash<LinkPeer*, Member> members_;
    QList<LinkPeer*> order_;  // entry order, for a stable list
};

}  // namespace testkit
