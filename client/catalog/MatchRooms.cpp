#include "client/catalog/MatchRooms.h"

#include "client/catalog/ActivityRights.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LeadRooms.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/RoomTimes.h"
#include "client/catalog/WebFileReply.h"
#include "client/support/NumberText.h"

#include <utility>

namespace korvath {
namespace {

constexpr int kMatchBucket = 3;

RoomRef FirstWithId(const RoomBucket& bucket, int32_t roomId) {
    for (const RoomRef& room : bucket.rooms) {
        if (room && room->roomid == roomId) return room;
    }
    return {};
}

void ApplyEntry(cls_room& room, const platform::XmlElement& entry, GameInfo& game) {
    AssignNumber(room.btime, entry.Attribute(QStringLiteral("st")));
    AssignNumber(room.etime, entry.Attribute(QStringLiteral("et")));
    AssignNumber(room.autoWinTime, entry.Attribute(QStringLiteral("lt")));
    room.prize = entry.Attribute(QStringLiteral("p"));
    AssignNumber(room.actIdx, entry.Attribute(QStringLiteral("id")));
    AssignNumber(room.final, entry.Attribute(QStringLiteral("final")));
    room.timeState = GetRoomTimeState(room.btime, room.etime);
    SetRoomFrontNextActId(&room);
    if (SetRoomLeadState(room)) game.leadChanged = true;
}

}  // namespace

bool UpdateMatchRoom(int32_t gameId, const QString& xmlstring) {
    const WebFileReply reply(xmlstring);
    if (reply.GameId() != gameId) return false;
    const int16_t idx = FindGameIdx(gameId);
    GameInfo* game = Catalog().GameList.HeldAt(idx);
    if (!game) return false;
    game->leadChanged = false;
    const RoomBucket& matches = *game->all.at(kMatchBucket);
    for (const platform::XmlElement& roomElement : reply.Children(reply.G())) {
        int32_t roomId = 0;
        AssignNumber(roomId, roomElement.Attribute(QStringLiteral("id")));
        for (const platform::XmlElement& entry : reply.Children(roomElement)) {
            const RoomRef room = FirstWithId(matches, roomId);
            if (room) ApplyEntry(*room, entry, *game);
        }
    }
    SortMatchRoom(gameId);
    UpdateEspecialMatchRoomInfo(idx);
    return true;
}

void SortMatchRoom(int32_t gameId) {
    GameInfo* game = Catalog().GameList.HeldAt(FindGameIdx(gameId));
    if (!game) return;
    OneBasedArray<RoomRef>& rooms = game->shown.Write(kMatchBucket)->rooms;
    const qsizetype n = rooms.count();
    auto state = [&](qsizetype i) { return (*std::as_const(rooms).at(i))->timeState; };
    auto room = [&](qsizetype i) -> const cls_room& { return **std::as_const(rooms).at(i); };
    auto exchange = [&](qsizetype i, qsizetype j) { std::swap(*rooms.Write(i), *rooms.Write(j)); };
    for (qsizetype i = 1; i <= n; ++i) {
        if (!*std::as_const(rooms).at(i)) return;
    }
    qsizetype c2 = 0, c1 = 0, c4 = 0;
    for (qsizetype i = 1; i <= n; ++i) {
        c2 += state(i) == kTimeRunning;
        c1 += state(i) == kTimeNotBegun;
        c4 += state(i) == kTimeEnded;
    }
    for (qsizetype i = 1; i <= n; ++i) {
        if (i <= c2) {
            if (state(i) != kTimeRunning) {
                for (qsizetype j = c2 + 1; j <= n; ++j) {
                    if (state(j) == kTimeRunning) {
                        exchange(i, j);
                        break;
                    }
                }
            }
            for (qsizetype j = 1; j <= i; ++j) {
                if (room(i).etime > room(j).etime) {
                    exchange(i, j);
                    break;
                }
            }
        } else if (i <= c2 + c1) {
            if (state(i) != kTimeNotBegun) {
                for (qsizetype j = c2 + c1 + 1; j <= n; ++j) {
                    if (state(j) == kTimeNotBegun) exchange(i, j);
                }
            }
            for (qsizetype j = c2 + 1; j <= i; ++j) {
                if (room(i).btime < room(j).btime) {
                    exchange(i, j);
                    break;
                }
            }
        } else if (i <= c2 + c1 + c4) {
            if (state(i) != kTimeEnded) {
                for (qsizetype j = c2 + c1 + c4 + 1; j <= n; ++j) {
                    if (state(j) == kTimeEnded) exchange(i, j);
                }
            }
            for (qsizetype j = c2 + c1 + 1; j <= i; ++j) {
                if (room(i).etime < room(j).etime) {
                    exchange(i, j);
                    break;
                }
            }
        } else {
            return;
        }
    }
}

void UpdateEspecialMatchRoomInfo(int16_t gameIdx) {
    const GameInfo* game = Catalog().GameList.at(gameIdx);
    if (!game) return;
    for (const RoomRef& room : game->shown.at(kMatchBucket)->rooms) {
        if (!room || room->subnum < 1) continue;
        int64_t total = 0;
        // A slot not made yet holds an empty room: nobody in it.
        room->ForEachSubRoom([&total](const RoomRef& sub) { total += sub->playerNum; });
        room->playerNum = static_cast<int32_t>(total);
    }
}

}  // namespace korvath
