#include "replay/app/Exports.h"
#include "replay/app/LibraryConfig.h"
#include "replay/ping/Ping.h"
#include "replay/support/Bytes.h"
#include "replay/support/SystemTimeSource.h"
#include "testkit/ping/PingEcho.h"
#include "tests/replay/common/ReplayTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace quillbay::test {
namespace {

using namespace std::chrono_literals;

// Collects what the ping thread hands to a target.
struct ResultSink {
    struct Result {
        uint32_t ip;
        int32_t ms;
    };

    static void OnResult(void* context, uint32_t ip, int32_t ms)
    {
        auto* sink = static_cast<ResultSink*>(context);
        std::lock_guard guard(sink->lock);
        sink->results.push_back({ip, ms});
    }

    size_t Count()
    {
        std::lock_guard guard(lock);
        return results.size();
    }

    Result At(size_t i)
    {
        std::lock_guard guard(lock);
        return results.at(i);
    }

    KSW_PingTarget target{&ResultSink::OnResult, this};
    std::mutex lock;
    std::vector<Result> results;
};

uint32_t Loopback()
{
    in_addr address{};
    inet_pton(AF_INET, "127.0.0.1", &address);
    return address.s_addr;
}

// The library on the fake clock against an echo that holds its answers until
// the test releases them, so that every delay is exact.
class PingTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_TRUE(echo.Start());
        Config().settings.pingPort = echo.Port();
        ASSERT_NE(KSW_Initialize(), nullptr);
    }

    // Releases one held answer at `atMs` after the measurement's start and
    // waits until the ping thread has taken it.
    void AnswerAt(uint32_t atMs)
    {
        time.Advance(atMs - elapsed);
        elapsed = atMs;
        const size_t before = CountLogged("_PingHost_3:recv");
        ASSERT_TRUE(echo.Release());
        ASSERT_TRUE(WaitFor([&] { return CountLogged("_PingHost_3:recv") > before; }));
    }

    void AdvanceTo(uint32_t atMs)
    {
        time.Advance(atMs - elapsed);
        elapsed = atMs;
    }

    testkit::PingEcho echo{{.port = 0, .delays = {}, .manual = true}};
    ResultSink sink;
    uint32_t elapsed = 0;
};

TEST_F(PingTest, ResultIsTheMeanOfThreeAnswersWithMissingOnesCountingEighty)
{
    struct Case {
        std::vector<uint32_t> answers;
        int32_t expected;
    };
    const Case cases[] = {{{30, 40, 50}, 40}, {{30}, 63}, {{30, 40}, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const size_t before = sink.Count();
        const size_t probes = echo.ProbesReceived();
        elapsed = 0;
        ASSERT_EQ(KSW_PingHost("127.0.0.1", 0, &sink.target, 1, 0), 0);
        ASSERT_TRUE(echo.WaitForProbes(probes + 3, 5s));
        for (uint32_t at : c.answers) AnswerAt(at);
        if (c.answers.size() < 3) {
            AdvanceTo(499);
            std::this_thread::sleep_for(20ms);
            EXPECT_EQ(sink.Count(), before) << "no result before the 500 ms timeout";
            AdvanceTo(500);
        }
        ASSERT_TRUE(WaitFor([&] { return sink.Count() > before; }));
        EXPECT_EQ(sink.At(before).ms, c.expected);
        EXPECT_EQ(sink.At(before).ip, Loopback());
        echo.DropHeld();
    }
    EXPECT_TRUE(Logged("notify client ping 127.0.0.1 use time 40"));
}

TEST_F(PingTest, NoAnswerGivesMinusOneAfterTheTimeout)
{
    ASSERT_EQ(KSW_PingHost("127.0.0.1", 0, &sink.target, 0, 0), 0);
    ASSERT_TRUE(echo.WaitForProbes(3, 5s));
    AdvanceTo(499);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(sink.Count(), 0u);
    AdvanceTo(500);
    ASSERT_TRUE(WaitFor([&] { return sink.Count() == 1; }));
    EXPECT_EQ(sink.At(0).ms, -1);
    // The result list only ever holds measurements without a target.
    EXPECT_EQ(KSW_GetPingTime("127.0.0.1"), -1);
}

TEST_F(PingTest, AnswersWithAnotherStampAreIgnored)
{
    ASSERT_EQ(KSW_PingHost("127.0.0.1", 0, &sink.target, 0, 0), 0);
    ASSERT_TRUE(echo.WaitForProbes(3, 5s));
    std::vector<uint8_t> stale = {0xFF, 0xFF, 0x0A, 0x00, 0, 0, 0, 0, 0, 0};
    WriteU32(stale.data() + 6, 12345);
    AdvanceTo(20);
    echo.Reply(stale);
    ASSERT_TRUE(WaitFor([&] { return CountLogged("_PingHost_3:recv") == 1; }));
    AnswerAt(30);
    AdvanceTo(500);
    ASSERT_TRUE(WaitFor([&] { return sink.Count() == 1; }));
    EXPECT_EQ(sink.At(0).ms, 63);
}

TEST_F(PingTest, RequestsForOneAddressAreMergedInTheQueue)
{
    // A first measurement keeps the ping thread busy: nothing answers on
    // 127.0.0.2 and the clock stands still.
    ResultSink first;
    ResultSink second;
    ASSERT_EQ(KSW_PingHost("127.0.0.2", 0, &sink.target, 0, 100), 0);
    ASSERT_TRUE(WaitFor([&] { return CountLogged("_PingHost_3:Send") == 1; }));
    ASSERT_EQ(KSW_PingHost("127.0.0.1", 0, &first.target, 0, 200), 0);
    ASSERT_EQ(KSW_PingHost("127.0.0.1", 0, &second.target, 0, 300), 0);
    AdvanceTo(100);
    ASSERT_TRUE(WaitFor([&] { return sink.Count() == 1; }));
    ASSERT_TRUE(echo.WaitForProbes(3, 5s));
    elapsed = 0;
    AdvanceTo(299);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(second.Count(), 0u) << "the later request's timeout holds";
    AdvanceTo(300);
    ASSERT_TRUE(WaitFor([&] { return second.Count() == 1; }));
    EXPECT_EQ(second.At(0).ms, -1);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(first.Count(), 0u);
    EXPECT_EQ(echo.ProbesReceived(), 3u) << "one measurement";
}

// Requests keep coming while the ping thread takes the earlier ones off the
// queue: each is measured once and handed to its own target, in the order
// they came. Nothing answers, and each measurement ends once the clock moves.
TEST_F(PingTest, RequestsQueuedWhileTheThreadTakesOthersAreEachMeasuredOnceInOrder)
{
    constexpr int kRequests = 200;
    std::vector<std::string> addresses;
    for (int i = 1; i <= kRequests; ++i) addresses.push_back("127.0.1." + std::to_string(i));
    for (const std::string& address : addresses) {
        ASSERT_EQ(KSW_PingHost(address.c_str(), 0, &sink.target, 0, 1), 0);
        time.Advance(1);
    }
    ASSERT_TRUE(WaitFor(
        [&] {
            time.Advance(1);
            return sink.Count() >= kRequests;
        },
        60s));
    ASSERT_EQ(sink.Count(), size_t{kRequests});
    for (int i = 0; i < kRequests; ++i) {
        in_addr expected{};
        inet_pton(AF_INET, addresses[i].c_str(), &expected);
        EXPECT_EQ(sink.At(i).ip, expected.s_addr) << addresses[i];
        EXPECT_EQ(sink.At(i).ms, -1) << addresses[i];
    }
}

// The library keeps its own copy of the target: the caller's struct may go
// as soon as KSW_PingHost returns.
TEST_F(PingTest, TheResultTargetIsCopiedWhenTheRequestIsQueued)
{
    {
        auto target = std::make_unique<KSW_PingTarget>(sink.target);
        ASSERT_EQ(KSW_PingHost("127.0.0.1", 0, target.get(), 0, 100), 0);
    }
    ASSERT_TRUE(echo.WaitForProbes(3, 5s));
    AdvanceTo(100);
    ASSERT_TRUE(WaitFor([&] { return sink.Count() == 1; }));
    EXPECT_EQ(sink.At(0).ip, Loopback());
    EXPECT_EQ(sink.At(0).ms, -1);
}

TEST_F(PingTest, DestroyWithAMeasurementInFlightReturnsPromptlyAndDropsIt)
{
    ASSERT_EQ(KSW_PingHost("127.0.0.1", 0, &sink.target, 0, 100000), 0);
    ASSERT_TRUE(echo.WaitForProbes(3, 5s));
    const auto start = std::chrono::steady_clock::now();
    KSW_Destroy();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(sink.Count(), 0u);
}

using PingRealClockTest = LibraryFixture;

TEST_F(PingRealClockTest, MeasuresOnTheCallersThreadWithoutATarget)
{
    testkit::PingEcho echo{{.port = 0, .delays = {10ms, 20ms, 30ms}, .manual = false}};
    ASSERT_TRUE(echo.Start());
    Config().settings.pingPort = echo.Port();
    Config().makeTimeSource = [] { return std::make_unique<SystemTimeSource>(); };
    ASSERT_NE(KSW_Initialize(), nullptr);
    const int32_t ms = KSW_PingHost("127.0.0.1", 0, nullptr, 1, 0);
    EXPECT_GE(ms, 19);
    EXPECT_LT(ms, 500);
}

TEST(PingResultTest, MeanOfThreeWithMissingAnswersAtEighty)
{
    EXPECT_EQ(Ping::Result(120, 3), 40);
    EXPECT_EQ(Ping::Result(30, 1), 63);
    EXPECT_EQ(Ping::Result(0, 0), -1);
}

}  // namespace
}  // namespace quillbay::test
