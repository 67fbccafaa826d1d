#include "testkit/net/RoomPopulation.h"

#include "testkit/net/LinkServer.h"
#include "testkit/net/RoomAnswers.h"

namespace testkit {
namespace {

constexpr int kEnterRoom = 2;
constexpr int kLeaveRoom = 4;
constexpr int kPlayers = 5;
constexpr int kPlayerInOut = 7;
constexpr int kGameKey = 50;
constexpr int kPlayersPerPage = 50;
constexpr int kEntryRoomField = 3;

QString N(qint64 value) { return QString::number(value); }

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
    QList<SamplePlayer> players;
    QStringList present;
    for (LinkPeer* peer : order_) {
        const Member& m = members_[peer];
        if (m.roomId != roomId || !peer->Connected() || present.contains(m.player.name)) continue;
        present << m.player.name;
        players << m.player;
    }
    if (roomId != sample.roomId) return players;
    QList<SamplePlayer> all;
    for (const SamplePlayer& p : sample.players)
        if (!liveOnly.contains(p.name) && !present.contains(p.name)) all << p;
    return all + players;
}

void RoomPopulation::Tell(const LinkPeer& from, int roomId, const QStringList& fields) {
    for (LinkPeer* peer : order_)
        if (peer != &from && members_[peer].roomId == roomId && peer->Connected()) peer->Send(kPlayerInOut, fields);
}

void RoomPopulation::Room(LinkPeer& peer, const ServerMessage& message, const RoomAnswers& answers) {
    if (!enabled) return;
    switch (message.cmdType) {
    case kEnterRoom: {
        if (message.fields.size() <= kEntryRoomField) return;
        const RoomAnswers::Seat given = answers.SeatOf(message);
        SamplePlayer player{static_cast<uint32_t>(given.seat), 1, 1, 0, 0, given.nickName, 0};
        for (const SamplePlayer& p : sample.players)
            if (p.name == given.nickName) player = p;
        player.seat = static_cast<uint32_t>(given.seat);
        const int roomId = message.fields[kEntryRoomField].toInt();
        if (!members_.contains(&peer)) order_ << &peer;
        members_.insert(&peer, {roomId, player});
        Tell(peer, roomId, QStringList{N(1)} << player.Fields().mid(0, 6));
        break;
    }
    case kLeaveRoom: {
        const auto member = members_.constFind(&peer);
        if (member == members_.cend()) return;
        const Member left = *member;
        members_.remove(&peer);
        order_.removeAll(&peer);
        Tell(peer, left.roomId, {N(0), N(left.player.seat)});
        break;
    }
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
