#pragma once

#include "client/catalog/GameTable.h"
#include "platform/clock/FakeClock.h"

#include <gtest/gtest.h>

namespace catalogtest {

// A local midnight that the fixtures' clocks count from.
inline constexpr int64_t kMidnight = 1272643200;

// A hand-built game table on a fake clock whose server time is a chosen
// moment: rooms go straight into the buckets, as the catalogue would file
// them.
class RoomDataTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Server time now, in whole seconds.
    void SetNow(int64_t serverTime);
    // Games 1 … count with ids equal to their positions.
    void AddGames(int count);
    korvath::GameInfo& Game(int position) { return *korvath::Catalog().GameList.Write(position); }
    // A room of category `rtype`, filed in the all-room bucket and, when
    // `shown`, the shown bucket of its category.
    korvath::RoomRef AddRoom(int game, int32_t rtype, int32_t roomid, bool shown = true);
    // Gives `parent` sub-rooms with these ids.
    std::vector<korvath::RoomRef> AddSubRooms(const korvath::RoomRef& parent, std::initializer_list<int32_t> ids);
    // The shown bucket's room ids in order.
    std::vector<int32_t> ShownIds(int game, int rtype);

    platform::FakeClock clock_{0};
};

}  // namespace catalogtest
