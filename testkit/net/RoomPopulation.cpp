#include "testkit/net/RoomPopulation.h"

#include "testkit/net/LinkServer.h"
#include "testkit/net/RoomAnswers.h"

namespace testkit {
namespace {

constexpr int kRoomPopulationEnterRoom = 2;
constexpr int kRoomPopulationLeaveRoom = 4;
constexpr int kPlayers = 5;
constexpr int kPlayerInOut = 7;
constexpr int kGameKey = 50;
constexpr int kPlayersPerPage = 50;
constexpr int kRoomPopulationEntryRoomField = 3;

QString N(qint64 value) { return QString::number(value); }

QStringList Arrival(const SamplePlayer& player) { return QStringList{N(1)} << player.Fields().mid(0, 6); }

}  // namespace

QList<QStringList> PlayerPages(const QList<SamplePlayer>& players) {
    QList<QStringList> pages;
    const QString total = N(players.size());
    for (qsizetype first = 0; first < players.size(); first += kPlayersPerPage) {
        const qsizetype count = qMin<qsizetype>(kPlayersPerPage, players.size() - first);
        QStringList fields{total, N(0), N(0), N(count)};
        for (qsizetype i = first; i < first + count; ++i) fields << players[i].Fields();
        pages << fields;
    }
    return pages;
}

QList<SamplePlayer> RoomPopulation::PlayersOf(int roomId) const {
    QList<SamplePlayer> players = crowds_.value(roomId);
    QStringList present;
    for (LinkPeer* peer : MembersOf(roomId)) {
        const SamplePlayer& player = members_[peer].player;
        if (present.contains(player.name)) continue;
        present << player.name;
        players << player;
    }
    return players;
}

int RoomPopulation::Count(int roomId) const { return static_cast<int>(PlayersOf(roomId).size()); }

QList<LinkPeer*> RoomPopulation::MembersOf(int roomId) const {
    QList<LinkPeer*> in;
    for (LinkPeer* peer : order_)
        if (members_[peer].roomId == roomId && peer->Connected()) in << peer;
    return in;
}

int RoomPopulation::RoomOf(const LinkPeer& peer) const {
    for (LinkPeer* member : order_)
        if (member == &peer) return members_[member].roomId;
    return 0;
}

void RoomPopulation::TellRoom(int roomId, int cmdType, const QStringList& fields) const {
    for (LinkPeer* peer : MembersOf(roomId)) peer->Send(cmdType, fields);
}

void RoomPopulation::Tell(const LinkPeer* from, int roomId, const QStringList& fields) const {
    for (LinkPeer* peer : MembersOf(roomId))
        if (peer != from) peer->Send(kPlayerInOut, fields);
}

void RoomPopulation::Changed(int roomId) const {
    if (changed) changed(roomId);
}

void RoomPopulation::SetCrowd(int roomId, int size) {
    QList<SamplePlayer>& crowd = crowds_[roomId];
    const qsizetype before = crowd.size();
    for (const SamplePlayer& p : sample.players) {
        if (crowd.size() >= size) break;
        if (placed_.contains(p.name) || accounts.contains(p.name)) continue;
        placed_.insert(p.name);
        crowd << p;
        Tell(nullptr, roomId, Arrival(p));
    }
    while (crowd.size() > qMax(size, 0)) {
        // The comings' own latest arrival goes; a player who arrived on his
        // own stays while any other can go.
        qsizetype at = crowd.size() - 1;
        while (at > 0 && arrivals_.contains(crowd[at].name)) --at;
        if (arrivals_.contains(crowd[at].name)) at = crowd.size() - 1;
        const SamplePlayer left = crowd.takeAt(at);
        placed_.remove(left.name);
        arrivals_.remove(left.name);
        Tell(nullptr, roomId, {N(0), N(left.seat)});
    }
    if (crowd.size() != before) Changed(roomId);
}

bool RoomPopulation::Arrive(int roomId, const SamplePlayer& player) {
    if (placed_.contains(player.name) || accounts.contains(player.name)) return false;
    if (const auto capacity = capacities.constFind(roomId); capacity != capacities.cend() && Count(roomId) >= *capacity)
        return false;
    placed_.insert(player.name);
    arrivals_.insert(player.name);
    crowds_[roomId] << player;
    Tell(nullptr, roomId, Arrival(player));
    Changed(roomId);
    return true;
}

std::optional<SamplePlayer> RoomPopulation::Leave(int roomId, uint32_t seat) {
    QList<SamplePlayer>& crowd = crowds_[roomId];
    for (qsizetype i = 0; i < crowd.size(); ++i) {
        if (crowd[i].seat != seat) continue;
        const SamplePlayer left = crowd.takeAt(i);
        placed_.remove(left.name);
        arrivals_.remove(left.name);
        Tell(nullptr, roomId, {N(0), N(seat)});
        Changed(roomId);
        return left;
    }
    return std::nullopt;
}

void RoomPopulation::Remove(LinkPeer* peer) {
    const auto member = members_.constFind(peer);
    if (member == members_.cend()) return;
    const Member left = *member;
    members_.remove(peer);
    order_.removeAll(peer);
    Tell(peer, left.roomId, {N(0), N(left.player.seat)});
    Changed(left.roomId);
}

void RoomPopulation::Closed(LinkPeer& peer) { Remove(&peer); }

void RoomPopulation::Drop(const QString& nickName) {
    const QList<LinkPeer*> in = order_;
    for (LinkPeer* peer : in)
        if (members_.value(peer).player.name == nickName) Remove(peer);
}

void RoomPopulation::Room(LinkPeer& peer, const ServerMessage& message, const RoomAnswers& answers) {
    if (!enabled) return;
    switch (message.cmdType) {
    case kRoomPopulationEnterRoom: {
        if (message.fields.size() <= kRoomPopulationEntryRoomField) return;
        const RoomAnswers::Seat given = answers.SeatOf(message);
        SamplePlayer player = accounts.value(given.nickName, SamplePlayer{0, 1, 1, 0, 0, given.nickName, 0});
        player.seat = static_cast<uint32_t>(given.seat);
        const int roomId = message.fields[kRoomPopulationEntryRoomField].toInt();
        const auto was = members_.constFind(&peer);
        const int left = was != members_.cend() && was->roomId != roomId ? was->roomId : 0;
        if (!members_.contains(&peer)) order_ << &peer;
        members_.remove(&peer);
        // A room at its capacity makes room for whoever enters.
        if (const auto capacity = capacities.constFind(roomId); capacity != capacities.cend())
            if (const int over = Count(roomId) + 1 - *capacity; over > 0) SetCrowd(roomId, CrowdOf(roomId) - over);
        members_.insert(&peer, {roomId, player});
        Tell(&peer, roomId, Arrival(player));
        if (left != 0) Changed(left);
        Changed(roomId);
        break;
    }
    case kRoomPopulationLeaveRoom: Remove(&peer); break;
    case kGameKey: {
        const auto member = members_.constFind(&peer);
        if (member == members_.cend()) return;
        for (const QStringList& page : PlayerPages(PlayersOf(member->roomId))) peer.Send(kPlayers, page);
        break;
    }
    default: break;
    }
}

}  // namespace testkit
