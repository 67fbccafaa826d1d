#include "client/catalog/MatchRoomOrder.h"

#include "client/catalog/LeftmostAbove.h"
#include "client/catalog/RoomTimes.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

namespace korvath {
namespace {

// One group: positions from … to - 1 are to hold the rooms of `state`.
struct Group {
    int32_t from;
    int32_t to;
    int32_t state;
    // A room of another state at a position takes every room of the state
    // behind the group in turn (true), or the first one only (false).
    bool passThrough;
    // A position exchanges with the first earlier one of the group whose key
    // is strictly above its own.
    std::function<int64_t(const cls_room&)> key;
};

void OrderGroup(std::vector<RoomRef>& rooms, const Group& group) {
    const auto n = static_cast<int32_t>(rooms.size());
    // The rooms of the state behind the group, and their places. Taking one
    // leaves the room it replaces at the first place; passing through moves
    // the others up by one place, which only their order records until the
    // group is done.
    std::vector<int32_t> places;
    std::deque<RoomRef> behind;
    for (int32_t j = group.to; j < n; ++j) {
        if (rooms[static_cast<size_t>(j)]->timeState != group.state) continue;
        places.push_back(j);
        behind.push_back(rooms[static_cast<size_t>(j)]);
    }
    size_t placesUsed = 0;
    LeftmostAbove keys(group.to - group.from);
    for (int32_t i = group.from; i < group.to; ++i) {
        RoomRef& at = rooms[static_cast<size_t>(i)];
        if (at->timeState != group.state && !behind.empty()) {
            RoomRef taken = group.passThrough ? behind.back() : behind.front();
            if (group.passThrough) behind.pop_back();
            else behind.pop_front();
            rooms[static_cast<size_t>(places[placesUsed++])] = std::exchange(at, std::move(taken));
        }
        const int64_t key = group.key(*at);
        keys.Set(i - group.from, key);
        const int32_t j = keys.First(i - group.from, key);
        if (j < 0) continue;
        RoomRef& earlier = rooms[static_cast<size_t>(group.from + j)];
        std::swap(at, earlier);
        keys.Set(i - group.from, group.key(*at));
        keys.Set(j, key);
    }
    for (const RoomRef& room : behind) rooms[static_cast<size_t>(places[placesUsed++])] = room;
}

}  // namespace

void OrderMatchRoomsByTime(std::vector<RoomRef>& rooms) {
    int32_t running = 0, notBegun = 0, ended = 0;
    for (const RoomRef& room : rooms) {
        running += room->timeState == kTimeRunning;
        notBegun += room->timeState == kTimeNotBegun;
        ended += room->timeState == kTimeEnded;
    }
    const int32_t laterFrom = running;
    const int32_t endedFrom = running + notBegun;
    OrderGroup(rooms, {0, laterFrom, kTimeRunning, false, [](const cls_room& r) { return -int64_t{r.etime}; }});
    OrderGroup(rooms, {laterFrom, endedFrom, kTimeNotBegun, true, [](const cls_room& r) { return int64_t{r.btime}; }});
    OrderGroup(rooms, {endedFrom, endedFrom + ended, kTimeEnded, true, [](const cls_room& r) { return int64_t{r.etime}; }});
}

}  // namespace korvath
