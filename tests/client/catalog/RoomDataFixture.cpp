#include "RoomDataFixture.h"

#include "client/catalog/LoginGrants.h"

namespace catalogtest {

void RoomDataTest::SetUp() {
    korvath::Catalog() = {};
    korvath::MyLogin() = {};
}

void RoomDataTest::TearDown() {
    korvath::Catalog() = {};
    korvath::MyLogin() = {};
}

void RoomDataTest::SetNow(int64_t serverTime) {
    clock_.SetTick(0);
    korvath::MyLogin().serverTime = static_cast<uint32_t>(serverTime);
    korvath::MyLogin().tickBase = 0;
}

void RoomDataTest::AddGames(int count) {
    for (int k = 1; k <= count; ++k) {
        korvath::GameInfo game;
        game.id = k;
        game.ping = {300};
        korvath::Catalog().GameList.append(game);
    }
}

korvath::RoomRef RoomDataTest::AddRoom(int game, int32_t rtype, int32_t roomid, bool shown) {
    auto room = std::make_shared<korvath::cls_room>();
    room->rtype = rtype;
    room->roomid = roomid;
    room->MaxNum = 100;
    korvath::GameInfo& info = Game(game);
    info.rooms.append(room);
    info.roomCount = static_cast<int32_t>(info.rooms.count());
    if (rtype >= 1 && rtype <= 4) info.all.Write(rtype)->Append(room);
    if (shown) info.shown.Write(rtype)->Append(room);
    return room;
}

std::vector<korvath::RoomRef> RoomDataTest::AddSubRooms(const korvath::RoomRef& parent,
                                                        std::initializer_list<int32_t> ids) {
    parent->Re_subRoom(static_cast<int16_t>(ids.size()));
    parent->subnum = static_cast<int32_t>(ids.size());
    std::vector<korvath::RoomRef> subs;
    int32_t k = 1;
    for (int32_t id : ids) {
        korvath::RoomRef sub = parent->Get_subRoom(k++);
        sub->roomid = id;
        sub->rtype = parent->rtype;
        subs.push_back(sub);
    }
    return subs;
}

std::vector<int32_t> RoomDataTest::ShownIds(int game, int rtype) {
    std::vector<int32_t> ids;
    for (const korvath::RoomRef& room : Game(game).shown.at(rtype)->rooms) ids.push_back(room->roomid);
    return ids;
}

}  // namespace catalogtest
