#include "replay/support/HiResTimer.h"
#include "replay/support/SystemTimeSource.h"
#include "tests/replay/common/ReplayTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace quillbay::test {
namespace {

TEST(HiResTimerTest, StartsAtZeroAndFollowsTheCounter)
{
    FakeTimeSource source;
    source.counter = 123456;
    source.tick = 4000000000u;  // the tick may stand anywhere, even near its wrap
    HiResTimer timer(source);
    timer.Start();
    EXPECT_EQ(timer.Now(), 0);
    source.Advance(2500);
    EXPECT_EQ(timer.Now(), 2500);
}

struct DriftCase {
    const char* name;
    int64_t counterMs;  // counter movement since start
    uint32_t tickMs;    // tick movement since start
    int32_t expected;
    int32_t afterFiveMore;  // both clocks 5 ms further
};

TEST(HiResTimerTest, DriftBeyond100MsIsCorrected)
{
    // The previous reading is taken at 1000 ms with both clocks together;
    // then the counter moves 10 ms (or more) and the tick a different amount.
    const DriftCase cases[] = {
        // Counter 150 ms ahead with 10 ms since the last reading: held at the last reading.
        // It stands still (never runs backwards) until the tick has caught up.
        {"ahead, held", 1010, 860, 1000, 1000},
        // Counter 150 ms behind: jumps forward by the whole drift.
        {"behind, jumps", 1010, 1160, 1160, 1165},
        // Exactly 100 ms either way is left alone.
        {"ahead by 100", 1010, 910, 1010, 1015},
        {"behind by 100", 1010, 1110, 1010, 1015},
        // Ahead with more counter ticks than drift since the last reading: pulled back by the drift.
        {"ahead, pulled back", 1300, 1140, 1140, 1145},
    };
    for (const DriftCase& c : cases) {
        FakeTimeSource source;
        HiResTimer timer(source);
        timer.Start();
        source.Advance(1000);
        ASSERT_EQ(timer.Now(), 1000);
        source.counter = c.counterMs;
        source.tick = c.tickMs;
        EXPECT_EQ(timer.Now(), c.expected) << c.name;
        source.Advance(5);
        EXPECT_EQ(timer.Now(), c.afterFiveMore) << c.name;
    }
}

TEST(HiResTimerTest, MachineClockNeverRunsBackwardsAcrossThreads)
{
    SystemTimeSource source;
    HiResTimer timer(source);
    const auto before = std::chrono::steady_clock::now();
    timer.Start();
    const int32_t first = timer.Now();
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    EXPECT_GE(first, 0);
    EXPECT_LE(first, passed.count() + 1) << "about 0 right after start: no more than the time that passed";
    std::vector<std::thread> threads;
    std::atomic<bool> backwards = false;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            int32_t last = timer.Now();
            for (int n = 0; n < 20000; ++n) {
                int32_t now = timer.Now();
                if (now < last) backwards = true;
                last = now;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_FALSE(backwards);
}

}  // namespace
}  // namespace quillbay::test
