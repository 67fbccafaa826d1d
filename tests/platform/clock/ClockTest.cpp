#include "platform/clock/Clock.h"
#include "platform/clock/FakeClock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, FakeClockIsActiveWhileItLivesAndMovesBothClocks) {
    const uint32_t realBefore = platform::TimeGetTime();
    {
        platform::FakeClock fake(1000);
        const QDateTime start = platform::Now();
        fake.Advance(250);
        EXPECT_EQ(platform::TimeGetTime(), 1250u);
        EXPECT_EQ(start.msecsTo(platform::Now()), 250);
    }
    // The real clock again: within a minute after the reading before the fake one.
    EXPECT_LT(platform::TicksBetween(realBefore, platform::TimeGetTime()), 60000u);
}

TEST(Clock, TickDifferencesSurviveTheWrap) {
    platform::FakeClock fake(0xFFFFFF00u);
    const uint32_t before = platform::TimeGetTime();
    fake.Advance(0x200);
    EXPECT_EQ(platform::TimeGetTime(), 0x100u);
    EXPECT_EQ(platform::TicksBetween(before, platform::TimeGetTime()), 0x200u);
}

}  // namespace
