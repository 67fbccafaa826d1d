#include "client/catalog/RoomRows.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/RoomTimes.h"
#include "client/catalog/RoomTree.h"
#include "client/support/NumberText.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/ucList.h"

#include <QHash>

namespace korvath {
namespace {

enum Cell { kPlayers = 2, kSignUp = 3, kCondition = 4, kTime = 5, kPingPicture = 6, kPingText = 7, kPrize = 8 };

void SetText(cls_ListItem& row, int cell, const QString& text) {
    if (const auto item = row.SubItem(cell)) item->text = text;
}

int32_t Ping(const GameInfo& game, int32_t position) { return game.ping.value(position); }

// The leading number of a key piece or list entry ("x" reads 0); absent when
// it leaves T.
template <typename T>
std::optional<T> Piece(const QString& text) {
    return ReadNumber<T>(text);
}

// The rooms of the games a refresh meets, by id, each game indexed once: the
// room FindGameRoom would find (the first in its search order) without
// searching the game again for every row.
class RoomIndex {
public:
    struct Game {
        const GameInfo* info = nullptr;
        QHash<int32_t, RoomRef> rooms;
    };

    const Game& For(int32_t gameId) {
        auto it = games_.find(gameId);
        if (it != games_.end()) return *it;
        Game game;
        game.info = Catalog().GameList.at(FindGameIdx(gameId));
        if (game.info) {
            WalkGameRooms(*game.info, [&game](const RoomRef& room) {
                if (!game.rooms.contains(room->roomid)) game.rooms.insert(room->roomid, room);
                return false;
            });
        }
        return *games_.insert(gameId, std::move(game));
    }

private:
    QHash<int32_t, Game> games_;
};

}  // namespace

std::optional<RoomRowKey> ReadRoomRowKey(const QString& key) {
    const QStringList parts = key.split(QLatin1Char('_'));
    if (parts.size() != 2) return std::nullopt;
    const std::optional<int32_t> gameId = Piece<int32_t>(parts.at(0).mid(4));
    const std::optional<int16_t> roomId = Piece<int16_t>(parts.at(1).mid(1));
    if (!gameId || !roomId) return std::nullopt;
    return RoomRowKey{*gameId, *roomId};
}

QString RoomRowKeyText(int32_t gameId, int32_t roomId) {
    return QStringLiteral("Game%1_R%2").arg(gameId).arg(roomId);
}

int16_t RoomRowPing(const GameInfo& game, const cls_room& room) {
    if (game.ipCount < 1) return kNoPing;
    const int32_t n = game.ipCount;
    int32_t best = 0;
    if (!room.ip.isEmpty()) {
        const QStringList entries = room.ip.split(QLatin1Char(','));
        const int32_t first = Piece<int32_t>(entries.first()).value_or(-1);
        // A first entry outside 0 … n is no candidate.
        bool haveCandidate = first >= 0 && first <= n;
        best = haveCandidate ? first : 0;
        for (const QString& entry : entries) {
            const int32_t v = Piece<int32_t>(entry).value_or(-1);
            if (v < 1 || v > n) continue;
            if (!haveCandidate || Ping(game, v) < Ping(game, best)) best = v;
            haveCandidate = true;
        }
    }
    return static_cast<int16_t>(Ping(game, best));
}

void FillRoomRowCells(cls_ListItem& row, const cls_room& room) {
    SetText(row, kPlayers, QString::number(room.playerNum) + QLatin1Char('/') + QString::number(room.MaxNum));
    row.SetForeColor(kRoomRowColour);
    if (const auto signUp = row.SubItem(kSignUp)) {
        if (!room.signWeb.isEmpty()) {
            signUp->Link = true;
            signUp->FontUnderLine = true;
            signUp->text = QStringLiteral("报名");
            signUp->ForeColor = kSignUpColour;
        } else {
            signUp->text.clear();
        }
    }
    SetText(row, kCondition, room.Condition);
    SetText(row, kPrize, room.prize);
    bool ended = false;
    SetText(row, kTime, GetLimitTime(room.btime, room.etime, ended));
    if (ended) row.SetForeColor(kRoomEndedColour);
}

void UpdateRoomInfo(ucList& lvRoom, const SkinPictureLookup& picture) {
    const int16_t count = lvRoom.ListCount();
    RoomIndex index;
    for (int r = 0; r < count; ++r) {
        const ucList::Row row = lvRoom.ListItem(r);
        if (!row) continue;
        const std::optional<RoomRowKey> key = ReadRoomRowKey(row->Key);
        if (!key) continue;
        const RoomIndex::Game& found = index.For(key->gameId);
        const GameInfo* game = found.info;
        const RoomRef room = found.rooms.value(key->roomId);
        if (!game || !room) continue;
        FillRoomRowCells(*row, *room);
        const int16_t p = RoomRowPing(*game, *room);
        const auto pingText = row->SubItem(kPingText);
        if (!pingText || Piece<int32_t>(pingText->Tag).value_or(kNoPing) == p) continue;
        if (const auto pingPicture = row->SubItem(kPingPicture); pingPicture && picture) {
            pingPicture->Picture = picture(GetPingPicByPingValue(p));
        }
        pingText->text = p == kNoPing ? QStringLiteral("N/A") : QString::number(p) + QStringLiteral("ms");
        pingText->Tag = QString::number(p);
    }
    lvRoom.Refresh(false);
}

}  // namespace korvath
