/*
 * Sorts a game's rooms into five category lists and orders them for display. UpdateLead empties
 * the lists, files rooms by the bits of leadState, filters the first list and regroups all five
 * through SortLeadByTime, which uses SortLeadRooms inside each time group. The bits must be up to
 * date beforehand, since they are only read here. Captions read the server clock afresh, so one
 * can change before its list is next regrouped.
 */
#include "client/catalog/LeadLists.h"

#include "client/catalog/ActivityRights.h"
#include "client/catalog/ExchangeSortOrder.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/RoomTimes.h"
#include "client/catalog/ServerClock.h"

#include <array>
#include <utility>
#include <vector>

namespace korvath {
namespace {

constexpr int32_t kGoldRoom = 2;
constexpr int32_t kMatchRoom = 3;
constexpr std::array<int32_t, 5> kCategories = {1, 2, 4, 8, 16};

// Turns a category bit into its 1-based place in game.lead: 8 gives 4, while a mix such as 6 gives
// 0, which LeadList answers with null.
int ListIndex(int32_t category) {
    for (size_t i = 0; i < kCategories.size(); ++i) {
        if (kCategories[i] == category) return static_cast<int>(i) + 1;
    }
    return 0;
}

// The sort key of a room: mode 1 higher level, then earlier begin; mode 2
// earlier begin, then higher level. A smaller key comes first.
std::pair<int64_t, int64_t> LeadKey(const cls_room& room, uint8_t mode) {
    // Negated so that the higher level has the smaller key: levels 5 and 3 become -5 and -3.
    const int64_t level = -static_cast<int64_t>(room.Tuijiandu);
    return mode == 1 ? std::pair<int64_t, int64_t>{level, room.btime} : std::pair<int64_t, int64_t>{room.btime, level};
}

}  // namespace

RoomBucket* LeadList(GameInfo& game, int32_t category) {
    const int index = ListIndex(category);
    return index ? game.lead.Write(index) : nullptr;
}

const RoomBucket* LeadList(const GameInfo& game, int32_t category) {
    const int index = ListIndex(category);
    return index ? game.lead.at(index) : nullptr;
}

void UpdateLead(int32_t gameId) {
    GameInfo* game = Catalog().GameList.HeldAt(FindGameIdx(gameId));
    if (!game) return;
    for (const auto list : game->lead.Held()) list.record.rooms.clear();
    // A room enters every list whose bit it carries: leadState 9 files it under 1 and 8.
    auto file = [&](const RoomRef& room) {
        for (int32_t bit : kCategories) {
            if (room->leadState & bit) LeadList(*game, bit)->Append(room);
        }
    };
    for (const RoomRef& room : game->shown.at(kMatchRoom)->rooms) {
        if (!room) continue;
        // A match room with sub-rooms is represented by them alone; its own leadState is not read.
        if (room->subnum < 1) {
            file(room);
            continue;
        }
        // A slot not made yet holds an empty room, in no lead list.
        for (int32_t bit : kCategories) {
            room->ForEachSubRoom([&](const RoomRef& sub) {
                if (sub->leadState & bit) LeadList(*game, bit)->Append(sub);
            });
        }
    }
    for (const RoomRef& room : game->shown.at(kGoldRoom)->rooms) {
        if (room) file(room);
    }
    FilterActivityRooms(*LeadList(*game, 1));
    for (int32_t bit : kCategories) SortLeadByTime(*LeadList(*game, bit));
}

void SortLeadRooms(RoomBucket& rooms, uint8_t mode) {
    if (rooms.count() < 2 || (mode != 1 && mode != 2)) return;
    // An empty place takes part in no exchange: it keeps its position and the
    // rooms sort around it.
    std::vector<qsizetype> places;
    std::vector<RoomRef> held;
    std::vector<std::pair<int64_t, int64_t>> keys;
    for (const auto [position, room] : std::as_const(rooms.rooms).Held()) {
        if (!room) continue;
        places.push_back(position);
        held.push_back(room);
        keys.push_back(LeadKey(*room, mode));
    }
    const std::vector<int32_t> order = ExchangeSortOrderOfKeys(keys);
    // Written from the copies in held, since a place may be overwritten before its room has moved:
    // with places 1, 3, 4 and order 2, 0, 1, the room of place 4 goes to 1, that of 1 to 3 and
    // that of 3 to 4.
    for (size_t k = 0; k < order.size(); ++k) *rooms.rooms.Write(places[k]) = held[static_cast<size_t>(order[k])];
}

void SortLeadByTime(RoomBucket& rooms) {
    const int64_t now = ServerNow();
    RoomBucket current, later, ended, other;
    for (const RoomRef& room : rooms.rooms) {
        if (!room) continue;
        if (room->rtype == kGoldRoom) {
            current.Append(room);
        } else if (room->rtype == kMatchRoom) {
            // With the clock at 1000, a room ending at 1000 has ended, while one ending at 1001 is
            // current if it begins by 1000.
            if (room->etime - now > 0) {
                (room->btime <= now ? current : later).Append(room);
            } else {
                ended.Append(room);
            }
        } else {
            other.Append(room);
        }
    }
    // Emptied only now that the four groups hold the rooms; empty places were skipped and are gone
    // afterwards.
    rooms.rooms.clear();
    // Each group is sorted by itself, so a running room of level 1 still stands before a later one
    // of level 5.
    for (RoomBucket* group : {&current, &later, &ended}) {
        SortLeadRooms(*group, 1);
        for (const RoomRef& room : group->rooms) rooms.Append(room);
    }
    for (const RoomRef& room : other.rooms) rooms.Append(room);
}

void SortLeadList(int32_t category, int32_t gameId, uint8_t mode) {
    GameInfo* game = Catalog().GameList.HeldAt(FindGameIdx(gameId));
    RoomBucket* list = game ? LeadList(*game, category) : nullptr;
    // This sorts across the time groups, so ended rooms may rise above running ones until the list
    // is regrouped.
    if (list && list->count() > 0) SortLeadRooms(*list, mode);
}

namespace {

const RoomBucket* CurrentLeadList(int32_t category) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(Catalog().CurGameId));
    return game ? LeadList(*game, category) : nullptr;
}

}  // namespace

RoomRef FindLeadRoom(int16_t roomId, int32_t category) {
    const RoomBucket* list = CurrentLeadList(category);
    if (!list) return {};
    for (const RoomRef& room : list->rooms) {
        if (room && room->roomid == roomId) return room;
    }
    return {};
}

QHash<int32_t, RoomRef> LeadRoomsById(int32_t category) {
    QHash<int32_t, RoomRef> rooms;
    const RoomBucket* list = CurrentLeadList(category);
    if (list) AddFirstRoomsById(*list, rooms);
    return rooms;
}

void CapitionColByTime(const cls_room& room, uint32_t& colour, QString& caption) {
    // Red stays for a match room yet to begin, and, with an empty caption, for a room of any other
    // category.
    colour = kLeadRed;
    caption.clear();
    if (room.rtype == kGoldRoom) {
        caption = QStringLiteral("全天");
        colour = kLeadWhite;
        return;
    }
    if (room.rtype != kMatchRoom) return;
    const int64_t now = ServerNow();
    if (room.etime - now <= 0) {
        caption = QStringLiteral("已结束");
        colour = kLeadGrey;
    } else if (room.btime <= now) {
        caption = ConvertSertime2str(room.etime, 1) + QStringLiteral("结束");
        colour = kLeadWhite;
    } else {
        caption = ConvertSertime2str(room.btime, 1) + QStringLiteral("开始");
    }
}

QString GetPingPicTuijiandu(int16_t level) {
    if (level < 1 || level > 5) return {};
    return QStringLiteral("reuse\\ping%1.ico").arg(level);
}

}  // namespace korvath
