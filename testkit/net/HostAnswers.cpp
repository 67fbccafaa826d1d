/*
 * Plays the platform's side of rooms that list hosts. Room takes a peer's message, changes the
 * host lists and that peer's entry in teams_, and answers it; the other peers whose room shows the
 * changed list are then told through TellRooms. A room has its own list in roomHosts or shares
 * hosts. Entering a room sets the link and room number that TellRooms goes by, so a peer that has
 * not entered hears of no changes. Closed takes back what a connection leaves behind.
 */
#include "testkit/net/HostAnswers.h"

#include "testkit/net/LinkServer.h"

#include <algorithm>

namespace testkit {
namespace {

constexpr int kHostAnswersEnterRoom = 2;
constexpr int kLeaveRoom = 4;
constexpr int kEntryRoomField = 3;
constexpr int kTeamData = 40;
constexpr int kTeamMember = 41;
constexpr int kCreateHost = 65;
constexpr int kEditHost = 66;
constexpr int kJoinHost = 67;
constexpr int kSeat = 68;
constexpr int kReady = 69;
constexpr int kHostTeam = 4;
constexpr int kHostList = 63;
constexpr int kHostChange = 64;
constexpr int kHostsPerPage = 30;
constexpr int kHostFields = 13;
constexpr int kGone = 1;
constexpr int kChanged = 2;
constexpr int kNew = 3;

QString N(qint64 value) { return QString::number(value); }

// A missing field or one that is not a number reads as 0.
int Field(const ServerMessage& message, int index) { return message.fields.value(index).toInt(); }

}  // namespace

// The loop body runs before its test, so an empty list still gives one page, with count 0. 65
// hosts give pages of 30, 30 and 5.
QList<QStringList> HostPages(const QString& roomId, const QList<SampleHost>& hosts) {
    QList<QStringList> pages;
    qsizetype first = 0;
    do {
        const qsizetype count = qMin<qsizetype>(kHostsPerPage, hosts.size() - first);
        QStringList fields{roomId, N(0), N(count)};
        for (qsizetype i = first; i < first + count; ++i) fields << hosts[i].Fields();
        pages << fields;
        first += count;
    } while (first < hosts.size());
    return pages;
}

const QString HostAnswers::kNotInGroup = QStringLiteral("该地图不属于本房间，请选择其他地图！");
const QString HostAnswers::kSeatTaken = QStringLiteral("该位置已经有人了！");
const QString HostAnswers::kCannotJoin = QStringLiteral("无法加入该主机！");

// The pointer leads into the list itself, so edits through it change the listed host; it does not
// outlast an addition to or removal from that list. Room lists are searched before the shared one.
SampleHost* HostAnswers::Find(quint16 id) {
    const auto in = [id](QList<SampleHost>& list) -> SampleHost* {
        for (SampleHost& host : list)
            if (host.hostId == id) return &host;
        return nullptr;
    };
    for (auto room = roomHosts.begin(); room != roomHosts.end(); ++room)
        if (SampleHost* host = in(*room)) return host;
    return in(hosts);
}

// Searches in the same order as Find, so that both settle on the same list when an id is in two.
// The address returned is what TellRooms compares.
QList<SampleHost>* HostAnswers::ListOf(quint16 id) {
    const auto holds = [id](const QList<SampleHost>& list) {
        return std::any_of(list.begin(), list.end(), [id](const SampleHost& host) { return host.hostId == id; });
    };
    for (auto room = roomHosts.begin(); room != roomHosts.end(); ++room)
        if (holds(*room)) return &*room;
    return holds(hosts) ? &hosts : nullptr;
}

void HostAnswers::TellRooms(const QList<SampleHost>& list, const LinkPeer* actor, int kind, int count,
                            const QStringList& items) {
    for (auto& [peer, team] : teams_) {
        // Lists are told apart by address, so `list` has to be the stored one and not a copy. The
        // link is null for a team made by another message before its peer entered a room.
        if (peer == actor || !team.link || team.roomId == 0 || &HostsOf(team.roomId) != &list) continue;
        if (team.link->Connected()) team.link->Send(kHostChange, QStringList{N(team.roomId), N(kind), N(count)} + items);
    }
}

void HostAnswers::TellChanged(quint16 id, const LinkPeer* actor) {
    QList<SampleHost>* list = ListOf(id);
    if (const SampleHost* host = Find(id); list && host) TellRooms(*list, actor, kChanged, 1, host->Fields());
}

// Rooms without a list of their own share hosts, so a change made through one of them shows in all
// of them.
QList<SampleHost>& HostAnswers::HostsOf(int roomId) {
    const auto own = roomHosts.find(roomId);
    return own == roomHosts.end() ? hosts : *own;
}

// Takes the fields of a host change (room, kind, count, items) and changes the list without
// telling any peer. Two new hosts need 3 + 2 * 13 = 29 fields; another length is refused before
// the list is touched.
bool HostAnswers::Apply(const QStringList& change) {
    if (change.size() < 3) return false;
    bool ok = false;
    const int roomId = change[0].toInt();
    const int kind = change[1].toInt();
    const int count = change[2].toInt(&ok);
    if (!ok || count < 0) return false;
    QList<SampleHost>& list = HostsOf(roomId);
    const auto at = [&list](quint16 id) {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].hostId == id) return i;
        return qsizetype{-1};
    };
    if (kind == kGone) {
        if (change.size() != 3 + count) return false;
        for (int i = 0; i < count; ++i)
            if (const qsizetype found = at(static_cast<quint16>(change[3 + i].toUInt())); found >= 0) list.removeAt(found);
        return true;
    }
    if ((kind != kChanged && kind != kNew) || change.size() != 3 + count * kHostFields) return false;
    // Hosts are taken one at a time, so those before an unreadable one stay applied when the
    // answer is false.
    for (int i = 0; i < count; ++i) {
        const std::optional<SampleHost> host = SampleHost::FromFields(change.mid(3 + i * kHostFields, kHostFields));
        if (!host) return false;
        // As the client keeps its table: a change of a host the list does
        // not hold and a new host it holds already leave it as it is.
        const qsizetype found = at(host->hostId);
        if (kind == kChanged && found >= 0) list[found] = *host;
        if (kind == kNew && found < 0) list << *host;
    }
    return true;
}

std::optional<SampleHost> HostAnswers::MineOf(const LinkPeer& peer) const {
    const auto team = teams_.find(&peer);
    return team == teams_.end() ? std::nullopt : team->second.mine;
}

void HostAnswers::Closed(const LinkPeer& peer) {
    const auto team = teams_.find(&peer);
    if (team == teams_.end()) return;
    // A copy, because the entry is erased before the loops below still need its hosts.
    const Team gone = team->second;
    teams_.erase(team);
    for (const quint16 id : gone.created) {
        QList<SampleHost>* list = ListOf(id);
        if (!list) continue;
        list->removeIf([id](const SampleHost& host) { return host.hostId == id; });
        TellRooms(*list, &peer, kGone, 1, {N(id)});
    }
    // A host this peer made is already off the list; only one it joined has a player to give back.
    if (!gone.mine || gone.created.contains(gone.mine->hostId)) return;
    if (SampleHost* host = Find(gone.mine->hostId); host && host->players > 0) {
        --host->players;
        TellChanged(host->hostId, &peer);
    }
}

HostAnswers::User HostAnswers::UserOf(const Team& team) const {
    return users.value(team.account, User{userName, userNumber});
}

HostAnswers::Member HostAnswers::OwnerOf(const SampleHost& host) const {
    // A joiner's slot 0 holds a copy of the owner, so any team on this host with role 1 there will
    // do. A host that no such team is on gets a made-up owner bearing the host's name.
    for (const auto& [peer, team] : teams_)
        if (team.mine && team.mine->hostId == host.hostId && team.members[0].role == 1) return team.members[0];
    return {900, 90001, host.hostName, 0, 20, 1};
}

void HostAnswers::SendTeam(LinkPeer& peer) const {
    const auto team = teams_.find(&peer);
    if (team == teams_.end()) return;
    QStringList fields{N(kHostTeam), N(10)};
    QStringList groups;
    int count = 0;
    for (int s = 0; s < static_cast<int>(team->second.members.size()); ++s) {
        const Member& m = team->second.members[static_cast<size_t>(s)];
        // A slot with a state but no seat is still sent. As empty slots are left out, each group
        // carries its slot number: two members make 3 + 2 * 10 = 23 fields.
        if (m.seat == 0 && m.state == 0) continue;
        ++count;
        groups << N(s) << N(m.state) << N(m.seat) << N(m.number) << m.name << N(0) << N(m.level) << N(0) << N(m.role)
               << N(0);
    }
    peer.Send(kTeamData, fields << N(count) << groups);
}

void HostAnswers::Room(LinkPeer& peer, const ServerMessage& message) {
    if (!enabled) return;
    switch (message.cmdType) {
    case kHostAnswersEnterRoom: {
        Team& team = teams_[&peer];
        team.account = message.fields.value(0);
        team.link = &peer;
        const QString roomId = message.fields.value(kEntryRoomField);
        team.roomId = roomId.toInt();
        // Only a room with its own list gets its pages on entering; the shared list is sent when
        // the client asks for it.
        if (!roomHosts.contains(roomId.toInt())) break;
        for (const QStringList& page : HostPages(roomId, roomHosts.value(roomId.toInt()))) peer.Send(kHostList, page);
        break;
    }
    case kLeaveRoom:
        // Only the room is forgotten: the host and members stay, and Closed can still clear up
        // after the peer.
        if (const auto team = teams_.find(&peer); team != teams_.end()) team->second.roomId = 0;
        break;
    case kHostList: {
        const QString roomId = message.fields.value(1);
        for (const QStringList& page : HostPages(roomId, HostsOf(roomId.toInt()))) peer.Send(kHostList, page);
        break;
    }
    case kCreateHost: Create(peer, message); break;
    case kEditHost: Edit(peer, message); break;
    case kJoinHost: JoinOrLeave(peer, message); break;
    case kSeat: {
        const int from = Field(message, 2);
        const int to = Field(message, 3);
        // The range tests come first because `to` indexes the array. An occupied slot moved onto
        // itself counts as taken, which matters since Move copies and then clears the source.
        if (from < 0 || from > 10 || to < 0 || to > 10 || teams_[&peer].members[static_cast<size_t>(to)].seat != 0) {
            peer.Send(kSeat, {N(2), kSeatTaken});
            break;
        }
        Move(peer, from, to);
        break;
    }
    case kReady:
        SetState(peer, Field(message, 2), static_cast<quint8>(Field(message, 3)));
        break;
    default: break;
    }
}

void HostAnswers::Create(LinkPeer& peer, const ServerMessage& message) {
    Team& team = teams_[&peer];
    SampleHost host;
    host.hostId = nextHostId++;
    host.hostName = message.fields.value(1);
    host.address = SampleAddress(QStringLiteral("127.0.0.1"));
    host.players = 1;
    host.maxPlayers = 10;
    host.state = 1;
    host.mapId = static_cast<quint16>(Field(message, 2));
    host.command = message.fields.value(3);
    // The host goes into the shared list whatever room its maker is in, so peers in rooms with
    // their own list are not told of it.
    hosts << host;
    team.mine = host;
    // The id stays here even after the maker leaves the host, until Closed removes the host.
    team.created << host.hostId;
    team.members = {};
    team.members[0] = {static_cast<quint16>(Field(message, 0)), UserOf(team).number, host.hostName, 0, 1, 1};
    peer.Send(kCreateHost, QStringList{N(1)} << host.Fields());
    SendTeam(peer);
    TellRooms(hosts, &peer, kNew, 1, host.Fields());
}

void HostAnswers::Edit(LinkPeer& peer, const ServerMessage& message) {
    Team& team = teams_[&peer];
    const auto mapId = static_cast<quint16>(Field(message, 3));
    // team.mine is a copy, so the listed host is looked up by id, and the copy is renewed after
    // the edit.
    SampleHost* host = team.mine ? Find(team.mine->hostId) : nullptr;
    if (!host || !roomMaps.contains(mapId)) {
        peer.Send(kEditHost, {N(2), kNotInGroup});
        return;
    }
    host->mapId = mapId;
    host->command = message.fields.value(4);
    team.mine = *host;
    peer.Send(kEditHost, QStringList{N(1)} << host->Fields());
    TellChanged(host->hostId, &peer);
}

void HostAnswers::JoinOrLeave(LinkPeer& peer, const ServerMessage& message) {
    Team& team = teams_[&peer];
    const auto seat = static_cast<quint16>(Field(message, 0));
    const auto id = static_cast<quint16>(Field(message, 1));
    const int action = Field(message, 3);
    SampleHost* host = Find(id);
    if (action == 2) {
        // The server tells the team, the leaver included, that the user
        // left: that member event is what takes the client's room page
        // from the host team back to the host list.
        const bool joined = team.mine && team.mine->hostId == id && team.members[0].seat != seat;
        // Leave empties the slots, so `joined` had to be worked out before this loop: it compares
        // the seat in slot 0. A leaver found in slot 0 does not lower the player count.
        for (int s = 0; s < static_cast<int>(team.members.size()); ++s) {
            if (team.members[static_cast<size_t>(s)].seat == seat) Leave(peer, s);
        }
        team.mine.reset();
        team.members = {};
        peer.Send(kJoinHost, {N(1), N(2), N(id), message.fields.value(2)});
        if (joined && host && host->players > 0) {
            --host->players;
            TellChanged(id, &peer);
        }
        return;
    }
    // A host is open to join when it has room, its flag bit 4 is clear and its state is 1. One
    // from Create starts at 1 of 10, so nine joins fill it.
    if (!host || host->players >= host->maxPlayers || (host->flags & 4) || host->state != 1) {
        peer.Send(kJoinHost, {N(2), N(action), kCannotJoin});
        return;
    }
    ++host->players;
    const User me = UserOf(team);
    // Looked up before this team takes the host: with team.mine already set, OwnerOf could pick
    // this peer's own old slot 0.
    const Member owner = OwnerOf(*host);
    team.mine = *host;
    team.members = {};
    team.members[0] = owner;
    // Each connection has its own view of the team: the joiner sits in slot 1 of its own, and the
    // owner's connection gets no member event from here.
    team.members[1] = {seat, me.number, me.name, 2, 1, 0};
    peer.Send(kJoinHost, {N(1), N(1), N(id), host->hostName});
    SendTeam(peer);
    TellChanged(id, &peer);
}

// Fills one slot, replacing whoever was there, and sends the member event, whose second field is 0
// for a join and 1 in Leave.
void HostAnswers::Join(LinkPeer& peer, int slot, const Member& member) {
    if (slot < 0 || slot > 10) return;
    teams_[&peer].members[static_cast<size_t>(slot)] = member;
    peer.Send(kTeamMember, {N(kHostTeam), N(0), N(slot), N(member.seat), N(member.number), member.name, N(0),
                            N(member.level), N(0), N(member.role), N(0)});
}

// A slot outside 0 to 10 changes no member, but the reply still goes out with the slot and state
// as given.
void HostAnswers::SetState(LinkPeer& peer, int slot, quint8 state) {
    if (slot >= 0 && slot <= 10) teams_[&peer].members[static_cast<size_t>(slot)].state = state;
    peer.Send(kReady, {N(1), N(slot), N(state)});
}

void HostAnswers::Move(LinkPeer& peer, int from, int to) {
    if (from < 0 || from > 10 || to < 0 || to > 10) return;
    std::array<Member, 11>& members = teams_[&peer].members;
    Member& source = members[static_cast<size_t>(from)];
    members[static_cast<size_t>(to)] = source;
    // `source` refers to the slot itself, so its seat is read for the reply before the slot is
    // cleared.
    const quint16 seat = source.seat;
    source = {};
    peer.Send(kSeat, {N(1), N(seat), N(from), N(to)});
}

// The event names the seat the slot held, so it is kept before the slot is emptied.
void HostAnswers::Leave(LinkPeer& peer, int slot) {
    if (slot < 0 || slot > 10) return;
    Member& member = teams_[&peer].members[static_cast<size_t>(slot)];
    const quint16 seat = member.seat;
    member = {};
    peer.Send(kTeamMember, {N(kHostTeam), N(1), N(slot), N(seat)});
}

}  // namespace testkit
