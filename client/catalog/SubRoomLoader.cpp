#include "client/catalog/SubRoomLoader.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomElementReader.h"

#include <vector>

namespace korvath {
namespace {

// One room whose sub-rooms are being read: its element and the next slot.
struct PendingRoom {
    RoomRef room;
    QList<clsOperXML::Element> elements;  // its "r<k>" children by k
    int32_t count;
    int32_t next;  // wider than a count, so that it can pass 32767
};

int16_t SubRoomCount(int32_t num) { return num > 32767 ? int16_t{32767} : static_cast<int16_t>(num); }

}  // namespace

void Init_SubRoom_List(const clsOperXML&, const clsOperXML::Element& node, int32_t num,
                       const RoomRef& fatherRoom, int16_t gameIndex, RoomArena* arena) {
    if (!fatherRoom || num < 1) return;
    const GameInfo* game = Catalog().GameList.at(gameIndex);
    std::vector<PendingRoom> pending;
    const auto open = [&](const RoomRef& room, const clsOperXML::Element& element, int32_t count) {
        room->Re_subRoom(SubRoomCount(count));
        pending.push_back({room, RoomElements(element, SubRoomCount(count)), SubRoomCount(count), 1});
    };
    open(fatherRoom, node, num);
    while (!pending.empty()) {
        PendingRoom& parent = pending.back();
        if (parent.next > parent.count) {
            pending.pop_back();
            continue;
        }
        const int32_t k = parent.next++;
        const RoomRef father = parent.room;
        const RoomRef sub = arena ? father->Get_subRoom(k, *arena) : father->Get_subRoom(k);
        const clsOperXML::Element element = parent.elements.value(k - 1);
        if (!sub || !element) continue;
        sub->hasFather = true;
        sub->fatherRoom = father;
        const int16_t mapGroupId = ReadRoomElement(element, *sub, RoomIdReading::WholeNumber);
        if (game) ApplyMapGroup(*game, mapGroupId, *sub);
        // The sub-room's own sub-rooms come before its next sibling.
        if (sub->subnum >= 1) open(sub, element, sub->subnum);
    }
}

}  // namespace korvath
