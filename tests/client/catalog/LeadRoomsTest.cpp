/*
 * Checks the server clock and the marks SetRoomLeadState puts on a room. The clock runs on from
 * the server time and tick kept in the shared login record, and the state of a match room is
 * judged against it, so tests that need a time set it before marking rooms. The result lands in
 * leadState as bits, while the return value reports only a recommendation that was not there
 * before.
 */
#include "client/catalog/LeadRooms.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/ServerClock.h"
#include "platform/clock/FakeClock.h"

#include <gtest/gtest.h>

namespace {

using korvath::cls_room;
using korvath::SetRoomLeadState;

// 2010-05-01 00:00 in UTC+8.
constexpr int32_t kMidnight = 1272643200;
constexpr int32_t kHour = 3600;

class LeadState : public ::testing::Test {
protected:
    // The login record outlives a test, so it is cleared on both sides; a server time left behind
    // would change how match rooms are judged.
    void SetUp() override { korvath::MyLogin() = {}; }
    void TearDown() override { korvath::MyLogin() = {}; }
    // The server clock as a login reply at tick `tick` ms would set it.
    void SetServerTime(uint32_t serverTime, uint32_t tick) {
        clock_.SetTick(tick);
        korvath::MyLogin().serverTime = serverTime;
        korvath::MyLogin().tickBase = tick / 1000;
    }
    static std::unique_ptr<cls_room> Room(int32_t rtype, bool recommended) {
        auto room = std::make_unique<cls_room>();
        room->rtype = rtype;
        room->tuijian = recommended;
        return room;
    }

    platform::FakeClock clock_{0};
};

TEST_F(LeadState, TheServerClockRunsOnFromTheLastReply) {
    SetServerTime(1000, 5000);
    clock_.Advance(2500);  // 2.5 s later: 1002.5 rounds to the even 1002
    EXPECT_EQ(korvath::ServerNow(), 1002);
    // Now 3.5 s after the reply: 1003.5 rounds to the even 1004, so one second of ticks moves the
    // clock by two.
    clock_.Advance(1000);
    EXPECT_EQ(korvath::ServerNow(), 1004);
    // Days change at midnight in UTC+8. Counted in UTC, kMidnight is 16:00 and would fall on the
    // same day as the second before it.
    EXPECT_EQ(korvath::ServerDay(kMidnight), korvath::ServerDay(kMidnight + 24 * kHour - 1));
    EXPECT_EQ(korvath::ServerDay(kMidnight - 1) + 1, korvath::ServerDay(kMidnight));
}

TEST_F(LeadState, BeforeLoginOnlyRecommendedGoldRoomsAreRecommended) {
    auto match = Room(3, true);
    EXPECT_FALSE(SetRoomLeadState(*match));
    EXPECT_EQ(match->leadState, 0);
    auto gold = Room(2, true);
    EXPECT_TRUE(SetRoomLeadState(*gold));
    EXPECT_EQ(gold->leadState, 1);
    for (int32_t rtype : {1, 4, 5}) {
        auto other = Room(rtype, true);
        EXPECT_FALSE(SetRoomLeadState(*other)) << rtype;
    }
    auto plainGold = Room(2, false);
    EXPECT_FALSE(SetRoomLeadState(*plainGold));
}

TEST_F(LeadState, PrizeKindsAndLiveLevelSetTheirBits) {
    struct Case {
        uint8_t prizeType;
        uint8_t zhibolv;
        int32_t bits;
    };
    // Prize types 2 and 3 give bits 2 and 4, types 4 and 5 share bit 8, and a zhibolv of 2 or more
    // adds 16.
    const Case cases[] = {{2, 0, 2}, {3, 0, 4}, {4, 0, 8}, {5, 2, 8 | 16}, {5, 1, 8}, {1, 0, 0}, {6, 3, 16}};
    for (const Case& c : cases) {
        auto room = Room(1, false);
        // All five bits start set, so a bit that the call failed to clear would show.
        room->leadState = 31;
        room->PrizeType = c.prizeType;
        room->zhibolv = c.zhibolv;
        EXPECT_FALSE(SetRoomLeadState(*room));
        EXPECT_EQ(room->leadState, c.bits) << int(c.prizeType) << " " << int(c.zhibolv);
    }
}

TEST_F(LeadState, AMatchRoomCountsWhileItRunsAndFromTheStartOfItsDay) {
    SetServerTime(kMidnight + 23 * kHour + 30 * 60, 0);  // 23:30
    const int32_t now = kMidnight + 23 * kHour + 30 * 60;
    struct Case {
        const char* what;
        int32_t btime;
        int32_t etime;
        bool recommended;
    };
    const Case cases[] = {
        {"begins at 23:50 today", kMidnight + 23 * kHour + 50 * 60, now + 2 * kHour, true},
        {"begins at 00:10 tomorrow", kMidnight + 24 * kHour + 10 * 60, now + 3 * kHour, false},
        {"began yesterday, ends tomorrow", kMidnight - kHour, now + 24 * kHour, true},
        {"ends now", kMidnight, now, false},
    };
    for (const Case& c : cases) {
        auto room = Room(3, true);
        room->btime = c.btime;
        room->etime = c.etime;
        EXPECT_EQ(SetRoomLeadState(*room), c.recommended) << c.what;
        EXPECT_EQ(room->leadState, c.recommended ? 1 : 0) << c.what;
    }
}

TEST_F(LeadState, OnlyANewRecommendationAnswersTrue) {
    auto gold = Room(2, true);
    EXPECT_TRUE(SetRoomLeadState(*gold));
    EXPECT_FALSE(SetRoomLeadState(*gold));  // already recommended
    // The bit has to go when the flag does, and losing it answers false just like no change.
    gold->tuijian = false;
    EXPECT_FALSE(SetRoomLeadState(*gold));  // lost it
    EXPECT_EQ(gold->leadState, 0);
}

}  // namespace
