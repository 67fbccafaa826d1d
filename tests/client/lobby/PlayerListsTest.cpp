#include "client/lobby/PlayerLists.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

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

// Players arriving, replaced, leaving and listed anew: a name, a seat and
// a free slot are found where a walk over the slots from 1 finds them.
TEST(RoomPlayerList, LookUpsAnswerAsAWalkOverTheSlots) {
    RoomPlayerList list;
    const auto walk = [&list](const auto& matches) {
        for (int i = 1; i <= list.RoomPlayerNum(); ++i) {
            if (matches(*list.RoomPlayers(i))) return i;
        }
        return 0;
    };
    std::mt19937 random(5);
    const QStringList names{QString(), QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                            QStringLiteral("丁"), QStringLiteral("戊"), QStringLiteral("己")};
    for (int step = 0; step < 3000; ++step) {
        const int what = static_cast<int>(random() % 10);
        if (what < 6) {
            list.Put(Named(names[static_cast<int>(random() % names.size())], static_cast<int16_t>(random() % 4)));
        } else if (what < 9) {
            list.Free(static_cast<int>(random() % (list.RoomPlayerNum() + 2)));
        } else if (random() % 20 == 0) {
            list.Clear();
        }
        for (const QString& name : names) {
            ASSERT_EQ(list.IndexOf(name), walk([&](const PlayerRecord& p) { return p.name == name; }))
                << "step " << step;
        }
        for (uint16_t seat = 0; seat < 4; ++seat) {
            ASSERT_EQ(list.SlotOfSeat(seat),
                      walk([&](const PlayerRecord& p) { return p.seat == seat && !p.name.isEmpty(); }))
                << "step " << step;
        }
    }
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
