#include "client/catalog/LeadLists.h"

#include "client/catalog/ActivityRights.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/RoomTimes.h"
#include "client/catalog/ServerClock.h"

#include <array>
#include <utility>

namespace korvath {
namespace {

constexpr int32_t kGoldRoom = 2;
constexpr int32_t kMatchRoom = 3;
constexpr std::array<int32_t, 5> kCategories = {1, 2, 4, 8, 16};

int ListIndex(int32_t category) {
    for (size_t i = 0; i < kCategories.size(); ++i) {
        if (kCategories[i] == category) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Mode 1: higher level, then earlier begin; mode 2: earlier begin, then
// higher level.
bool ComesBefore(const cls_room& j, const cls_room& i, uint8_t mode) {
    if (mode == 1) return j.Tuijiandu > i.Tuijiandu || (j.Tuijiandu == i.Tuijiandu && j.btime < i.btime);
    return j.btime < i.btime || (j.btime == i.btime && j.Tuijiandu > i.Tuijiandu);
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
    auto file = [&](const RoomRef& room) {
        for (int32_t bit : kCategories) {
            if (room->leadState & bit) LeadList(*game, bit)->Append(room);
        }
    };
    for (const RoomRef& room : game->shown.at(kMatchRoom)->rooms) {
        if (!room) continue;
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
    const qsizetype n = rooms.count();
    if (n < 2 || (mode != 1 && mode != 2)) return;
    for (qsizetype i = 1; i < n; ++i) {
        for (qsizetype j = i + 1; j <= n; ++j) {
            RoomRef& a = *rooms.rooms.Write(i);
            RoomRef& b = *rooms.rooms.Write(j);
            if (a && b && ComesBefore(*b, *a, mode)) std::swap(a, b);
        }
    }
}

void SortLeadByTime(RoomBucket& rooms) {
    const int64_t now = ServerNow();
    RoomBucket current, later, ended, other;
    for (const RoomRef& room : rooms.rooms) {
        if (!room) continue;
        if (room->rtype == kGoldRoom) {
            current.Append(room);
        } else if (room->rtype == kMatchRoom) {
            if (room->etime - now > 0) {
                (room->btime <= now ? current : later).Append(room);
            } else {
                ended.Append(room);
            }
        } else {
            other.Append(room);
        }
    }
    rooms.rooms.clear();
    for (RoomBucket* group : {&current, &later, &ended}) {
        SortLeadRooms(*group, 1);
        for (const RoomRef& room : group->rooms) rooms.Append(room);
    }
    for (const RoomRef& room : other.rooms) rooms.Append(room);
}

void SortLeadList(int32_t category, int32_t gameId, uint8_t mode) {
    GameInfo* game = Catalog().GameList.HeldAt(FindGameIdx(gameId));
    RoomBucket* list = game ? LeadList(*game, category) : nullptr;
    if (list && list->count() > 0) SortLeadRooms(*list, mode);
}

RoomRef FindLeadRoom(int16_t roomId, int32_t category) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(Catalog().CurGameId));
    const RoomBucket* list = game ? LeadList(*game, category) : nullptr;
    if (!list) return {};
    for (const RoomRef& room : list->rooms) {
        if (room && room->roomid == roomId) return room;
    }
    return {};
}

void CapitionColByTime(const cls_room& room, uint32_t& colour, QString& caption) {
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
