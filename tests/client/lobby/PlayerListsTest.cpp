#include "client/lobby/PlayerLists.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

PlayerRecord Named(const QString& name, int16_t seat) {
    PlayerRecord record;
    record.name = name;
    record.seat = seat;
    return record;
}

TEST(RoomPlayerList, ALeaverFreesHisSlotForTheNextPlayerAndTheListKeepsItsSize) {
    RoomPlayerList list;
    EXPECT_EQ(list.Put(Named("甲", 1)), 1);
    EXPECT_EQ(list.Put(Named("乙", 2)), 2);
    EXPECT_EQ(list.Put(Named("丙", 3)), 3);
    ASSERT_TRUE(list.Free(2));
    EXPECT_TRUE(list.RoomPlayers(2)->name.isEmpty());
    EXPECT_EQ(list.RoomPlayers(2)->seat, 0);
    EXPECT_FALSE(list.Free(2));  // already free
    EXPECT_EQ(list.RoomPlayerCount, 2);
    EXPECT_EQ(list.Put(Named("丁", 4)), 2);
    EXPECT_EQ(list.RoomPlayerNum(), 3);
    EXPECT_EQ(list.RoomPlayerCount, 3);
    EXPECT_EQ(list.RoomPlayers(4), nullptr);
    EXPECT_EQ(list.RoomPlayers(0), nullptr);
}

TEST(RoomPlayerList, APresentNameIsReplacedInPlace) {
    RoomPlayerList list;
    list.Put(Named("甲", 1));
    list.Put(Named("乙", 2));
    PlayerRecord again = Named("甲", 9);
    again.level = 7;
    EXPECT_EQ(list.Put(again), 1);
    EXPECT_EQ(*list.RoomPlayers(1), again);
    EXPECT_EQ(list.RoomPlayerNum(), 2);
    EXPECT_EQ(list.RoomPlayerCount, 2);
    list.Clear();
    EXPECT_EQ(list.RoomPlayerNum(), 0);
    EXPECT_EQ(list.RoomPlayerCount, 0);
}

TEST(PlayerCacheList, KeepsAPlaceholderAndEachNamesFirstRecord) {
    PlayerCacheList cache;
    EXPECT_EQ(cache.UpperBound(), 0);
    EXPECT_EQ(cache.IndexOf(QString()), 0);  // the placeholder is never found
    PlayerRecord first = Named("甲", 0);
    first.level = 3;
    EXPECT_EQ(cache.Add(first), 1);
    PlayerRecord later = first;
    later.level = 9;
    EXPECT_EQ(cache.Add(later), 1);
    EXPECT_EQ(cache.At(1)->level, 3);
    EXPECT_EQ(cache.Add(Named("乙", 0)), 2);
    cache.Reset();
    EXPECT_EQ(cache.UpperBound(), 0);
}

}  // namespace
}  // namespace korvath
