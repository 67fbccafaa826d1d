#pragma once

#include "testkit/room/SampleRoom.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>

namespace testkit {

class LinkPeer;
struct ServerMessage;

// The pages of message 63 that carry `hosts` for room `roomId`: at most 30 a
// page; one empty page when there are none.
QList<QStringList> HostPages(const QString& roomId, const QList<SampleHost>& hosts);

// How the stand-in room server answers the host messages: the room's host
// list (63), creating (65), editing (66), joining and leaving (67), changing
// seat (68) and slot states (69), with the whole team (40, kind 4) after a
// create or a join; and scripted members who join, ready, move and leave.
// Every connection keeps a host and a team of its own: a user who joins
// another user's host sees its owner in slot 0 and himself in slot 1, under
// the name he entered the room with, while the owner's host and team stay as
// they were (his team is not told of the join). The others in the rooms that
// list a host are told when it comes, changes (players, map, command) or
// goes (64): a host goes when the connection that created it closes, whether
// its owner left it before or not. Rooms with hosts of their own send them to
// whoever enters (2), since a client asks for a room's hosts by itself only
// in rooms with automatic hosts. Off until a test or a run switches it on, so
// that it never answers beside a room scenario. Tests change the script
// between steps.
struct HostAnswers {
    // One member of a host: a slot of message 40 and 41.
    struct Member {
        quint16 seat = 0;  // 0: the slot is empty
        quint32 number = 0;
        QString name;
        quint8 state = 0;  // 0 open or present, 1 closed, 2 not ready, 3 ready
        quint8 level = 1;
        quint8 role = 0;   // 1 host, 2 team leader
    };
    // A user as a host's team shows him.
    struct User {
        QString name;
        quint32 number = 0;
    };

    bool enabled = false;
    // The room's hosts: the sample room's, open, full, locked, begun and with
    // war-team sides.
    QList<SampleHost> hosts = SampleRoom(0).hosts;
    // Rooms with hosts of their own, by room id; every other room has `hosts`.
    QHash<int, QList<SampleHost>> roomHosts;
    // Map ids of the room's map group; an edit naming another map is refused.
    QList<quint16> roomMaps{1001, 1002, 1003};
    quint16 nextHostId = 201;
    // Users by the account they enter a room with (2); a connection that
    // entered with no such account is `userName` with `userNumber`.
    QHash<QString, User> users;
    quint32 userNumber = 10001;
    QString userName = QStringLiteral("tester_1");

    static const QString kNotInGroup;
    static const QString kSeatTaken;
    static const QString kCannotJoin;

    // Answers one message of the room server (types 2, 63 and 65 to 69;
    // a room left, 4, is noted).
    void Room(LinkPeer& peer, const ServerMessage& message);
    // The hosts of a room.
    QList<SampleHost>& HostsOf(int roomId);
    // Keeps a room's list as a change of message 64 says (fields as it
    // carries them): hosts gone, changed or new. False when it does not read.
    bool Apply(const QStringList& change);
    // The host a connection created or joined; none before and after.
    std::optional<SampleHost> MineOf(const LinkPeer& peer) const;
    // A connection that closed: the hosts it created go from the lists,
    // one it joined counts it no more, and the server forgets it.
    void Closed(const LinkPeer& peer);

    // Scripted members of a connection's host, each told to it as the server
    // would: a join and a leave (41), a state (69), a seat change (68).
    void Join(LinkPeer& peer, int slot, const Member& member);
    void SetState(LinkPeer& peer, int slot, quint8 state);
    void Move(LinkPeer& peer, int from, int to);
    void Leave(LinkPeer& peer, int slot);

private:
    // What the server keeps of one connection: the account it entered with,
    // the room it is in, its host and the host's eleven slots once created
    // or joined, and the hosts it created, which stay its own when it leaves
    // them.
    struct Team {
        QString account;
        LinkPeer* link = nullptr;
        int roomId = 0;  // none
        std::optional<SampleHost> mine;
        std::array<Member, 11> members{};
        QList<quint16> created;
    };

    void SendTeam(LinkPeer& peer) const;
    SampleHost* Find(quint16 id);
    // The list that holds host `id`; none when no list does.
    QList<SampleHost>* ListOf(quint16 id);
    // Tells every connection but `actor` in a room that lists `list` of a
    // change of message 64: `kind` with its items (host ids, or host entries).
    void TellRooms(const QList<SampleHost>& list, const LinkPeer* actor, int kind, int count, const QStringList& items);
    // Tells the rooms that list host `id` how it is now.
    void TellChanged(quint16 id, const LinkPeer* actor);
    User UserOf(const Team& team) const;
    // Slot 0 of host `id`: its owner as a team that holds the host has him,
    // else a stand-in owner named after the host.
    Member OwnerOf(const SampleHost& host) const;
    void Create(LinkPeer& peer, const ServerMessage& message);
    void Edit(LinkPeer& peer, const ServerMessage& message);
    void JoinOrLeave(LinkPeer& peer, const ServerMessage& message);

    std::map<const LinkPeer*, Team> teams_;
};

}  // namespace testkit
