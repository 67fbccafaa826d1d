#include "client/catalog/SubRoomLoader.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/MapGroupPositions.h"
#include "client/catalog/RoomElementReader.h"
#include "client/support/NumberedElements.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace korvath {
namespace {

constexpr int32_t kMaxSubRooms = 32767;

// One room whose sub-rooms are being read: its numbered children and the next of them.
struct PendingRoom {
    RoomRef room;
    NumberedElements elements;
    int32_t next;  // index into the elements held
};

}  // namespace

void Init_SubRoom_List(const clsOperXML&, const clsOperXML::Element& node, int32_t num,
                       const RoomRef& fatherRoom, int16_t gameIndex, RoomArena* arena,
                       const MapGroupPositions* groups) {
    if (!fatherRoom || num < 1) return;
    const GameInfo* game = Catalog().GameList.at(gameIndex);
    std::optional<MapGroupPositions> ownGroups;
    if (game && !groups) groups = &ownGroups.emplace(*game);
    // Every top room of a catalogue comes here: the list of rooms being read
    // keeps its memory from one call to the next.
    thread_local std::vector<PendingRoom> spare;
    std::vector<PendingRoom> pending = std::move(spare);
    // The slots a room's element fills get their rooms; the others stay
    // empty and cost nothing until asked for (cls_room::Get_subRoom).
    const auto open = [&](const RoomRef& room, const clsOperXML::Element& element, int32_t count) {
        NumberedElements elements(element, "r", std::min(count, kMaxSubRooms));
        if (elements.count() < 1) return;
        room->Re_subRoom(static_cast<int16_t>(elements.count()), elements.held());
        if (elements.held() > 0) pending.push_back({room, std::move(elements), 0});
    };
    open(fatherRoom, node, num);
    while (!pending.empty()) {
        PendingRoom& parent = pending.back();
        if (parent.next >= parent.elements.held()) {
            pending.pop_back();
            continue;
        }
        const int32_t i = parent.next++;
        const RoomRef father = parent.room;
        const int32_t k = parent.elements.position(i);
        const RoomRef sub = arena ? father->Get_subRoom(k, *arena) : father->Get_subRoom(k);
        if (!sub) continue;
        const pugi::xml_node element = parent.elements.node(i);
        sub->hasFather = true;
        sub->fatherRoom = father;
        const int16_t mapGroupId = ReadRoomElement(element, *sub, RoomIdReading::WholeNumber);
        if (game) ApplyMapGroup(*game, groups->Of(mapGroupId), *sub);
        // The sub-room's own sub-rooms come before its next sibling.
        if (sub->subnum >= 1) open(sub, parent.elements.element(i), sub->subnum);
    }
    spare = std::move(pending);
}

}  // namespace korvath
