#pragma once

#include "testkit/room/SampleRoom.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

namespace testkit {

class LinkPeer;
class LinkServer;
struct RoomAnswers;
struct ServerMessage;

// The pages of message 5 that carry `players`: at most 50 a page, each with
// the whole count.
QList<QStringList> PlayerPages(const QList<SamplePlayer>& players);

// Who is in the rooms of the stand-in room server, for several users at
// once: each room's crowd of sample players, and the connections in it. A
// connection is in a room from its entry (2) until it leaves (4), closes, or
// its user is taken offline.
// Asked for its key layout (50), a connection gets the players of its room
// (5): the crowd, then every connection in the room, so that the list holds
// as many players as Count() reports. The others in the room are told of
// every entry and leave (7), a crowd's as a connection's. Off until a run
// switches it on, so that it never answers beside a room scenario.
class RoomPopulation {
public:
    bool enabled = false;
    // The players crowds are drawn from; a sample player is in one room at a time.
    SampleRoomData sample;
    // Users who enter under these names are in a room with these records
    // (their seat as the entry gives it), and never in a crowd.
    QHash<QString, SamplePlayer> accounts;
    // Rooms' capacities by room id: an entry that fills a room makes one of
    // its crowd leave.
    QHash<int, int> capacities;
    // Called after a room's count changed.
    std::function<void(int roomId)> changed;

    // Notes one message of the room server; `answers` gave the entry its name and seat.
    void Room(LinkPeer& peer, const ServerMessage& message, const RoomAnswers& answers);
    // The players a connection in room `roomId` is sent, in order.
    QList<SamplePlayer> PlayersOf(int roomId) const;
    // The room's players: its crowd and its open connections.
    int Count(int roomId) const;
    // The open connections in a room.
    QList<LinkPeer*> MembersOf(int roomId) const;
    // The room a connection is in; 0 when none.
    int RoomOf(const LinkPeer& peer) const;
    // A connection that closed, or every connection of a user the platform
    // took offline, leaves its room: the others in it are told, as of a leave.
    void Closed(LinkPeer& peer);
    void Drop(const QString& nickName);
    // Sends a message to every open connection in a room.
    void TellRoom(int roomId, int cmdType, const QStringList& fields) const;

    // Sample players who are in no room arrive in the crowd, or its latest
    // arrivals leave, until it holds `size` (as far as there are players).
    // Players who came by `Arrive` leave only by `Leave`, or when no one
    // else in the crowd is left to go.
    void SetCrowd(int roomId, int size);
    int CrowdOf(int roomId) const { return static_cast<int>(crowds_.value(roomId).size()); }
    // One player arrives in the crowd; false when he is in a room already or
    // the room is full.
    bool Arrive(int roomId, const SamplePlayer& player);
    // The crowd's player on `seat` leaves; the player, or none when no one sits there.
    std::optional<SamplePlayer> Leave(int roomId, uint32_t seat);

private:
    struct Member {
        int roomId = 0;
        SamplePlayer player;
    };
    void Tell(const LinkPeer* from, int roomId, const QStringList& fields) const;
    void Changed(int roomId) const;
    void Remove(LinkPeer* peer);

    QHash<LinkPeer*, Member> members_;
    QList<LinkPeer*> order_;  // entry order, for a stable list
    QHash<int, QList<SamplePlayer>> crowds_;
    QSet<QString> placed_;    // the names in a crowd
    QSet<QString> arrivals_;  // those of them who came by Arrive
};

}  // namespace testkit
