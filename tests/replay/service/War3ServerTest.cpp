#include "replay/app/Exports.h"
#include "replay/app/LibraryConfig.h"
#include "replay/app/ReplayVoiceApp.h"
#include "replay/service/SocketManager.h"
#include "replay/service/War3Server.h"
#include "replay/support/Library.h"
#include "testkit/war3/SampleReplay.h"
#include "testkit/war3/StandInGameModule.h"
#include "testkit/war3/StandInWar3.h"
#include "testkit/war3/W3gsLayouts.h"
#include "testkit/war3/War3Packets.h"
#include "tests/replay/common/ReplayTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace quillbay::test {
namespace {

namespace war3 = testkit::war3;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// The system's sockets, with a test's say in making, listening and closing.
class ObservedSockets final : public SocketManager {
public:
    // An empty function leaves the system's behaviour as it is. The functions are looked up at
    // each call, so a test can set them before or after the sockets object is made.
    struct Hooks {
        std::function<bool(int32_t protocol)> refuseCreate;
        std::function<bool()> refuseListen;
        std::function<void(const SocketRecord&)> onClose;
    };

    explicit ObservedSockets(std::shared_ptr<Hooks> hooks) : hooks_(std::move(hooks)) {}

    // A refusal returns null before the base class is reached, so no record is made and nothing
    // has to be closed for it.
    SocketRecord* Create(int32_t protocol, const sockaddr_in& address, bool nonBlocking) override
    {
        if (hooks_->refuseCreate && hooks_->refuseCreate(protocol)) return nullptr;
        return SocketManager::Create(protocol, address, nonBlocking);
    }
    bool Listen(SocketRecord* record, int backlog) override
    {
        if (hooks_->refuseListen && hooks_->refuseListen()) return false;
        return SocketManager::Listen(record, backlog);
    }
    // The hook runs before the base class closes the record, while its fields can still be read. A
    // null record skips the hook but is still passed on.
    SocketRecord* Close(SocketRecord* record) override
    {
        if (record != nullptr && hooks_->onClose) hooks_->onClose(*record);
        return SocketManager::Close(record);
    }

private:
    // Shared with the fixture, which sets and clears the functions while this object is in use.
    std::shared_ptr<Hooks> hooks_;
};

// Moves the fake clock 10 ms per real millisecond while it lives.
class ClockDriver {
public:
    // The thread starts in the initializer list and keeps a reference to the time source, so the
    // source must outlive this object. Each turn adds 10 ms and then sleeps at least 1 ms, so 8000
    // ms of fake time take 800 turns.
    explicit ClockDriver(FakeTimeSource& time)
        : thread_([this, &time] {
              while (!stop_) {
                  time.Advance(10);
                  std::this_thread::sleep_for(1ms);
              }
          })
    {
    }
    // The join ends the last use of the time source before the object is gone. Destroying a
    // std::thread that is still joinable would terminate the process.
    ~ClockDriver()
    {
        stop_ = true;
        thread_.join();
    }

private:
    // Must stay declared before thread_: members are initialized in that order, and the thread
    // reads this flag as soon as it runs.
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

size_t CountType(const std::vector<testkit::RecordedPacket>& packets, uint8_t type)
{
    size_t count = 0;
    for (const auto& packet : packets) count += packet.Type() == type ? 1 : 0;
    return count;
}

// The library with its War3 service on free loopback ports, and a stand-in
// War3 whose LAN port is the announce target.
class War3ServerTest : public LibraryFixture {
protected:
    // Only prepares Config(); nothing of the service exists until a test calls Initialize(), so a
    // test can still replace settings made here.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_TRUE(war3.Start());
        lanPort = FreeLoopbackPort();
        // One test occupies this port and expects the listener on the one after it, so the
        // following port has to be free too.
        controlFirst = FreeLoopbackPort(2);
        ASSERT_NE(lanPort, 0);
        ASSERT_NE(controlFirst, 0);
        ReplaySettings& settings = Config().settings;
        settings.lanPort = lanPort;
        settings.war3LanPort = war3.LanPort();
        settings.controlPortFirst = controlFirst;
        settings.controlPortLast = static_cast<uint16_t>(controlFirst + 9);
        // The capture copies the shared pointer, so the library's sockets and the fixture look at
        // the same Hooks object.
        Config().makeSocketManager = [hooks = hooks] { return std::make_unique<ObservedSockets>(hooks); };
    }

    // Assigns empty hooks into the shared object. Replacing the fixture's pointer would not do,
    // since ObservedSockets holds its own copy of it.
    void TearDown() override
    {
        // The hooks may refer to the finished test's locals.
        *hooks = {};
        LibraryFixture::TearDown();
    }

    // Kept apart from SetUp so that a test can change Config() first, as the tests with their own
    // War3 or a refused thread do.
    void Initialize()
    {
        ASSERT_NE(KSW_Initialize(), nullptr);
        ASSERT_EQ(KSW_AddVideoServer(1, nullptr, 0), 1);
        // The cast gives null if service 1 is of another type, which the next check catches. The
        // pointer is borrowed from the library.
        server = dynamic_cast<War3Server*>(Library().app->Service(1));
        ASSERT_NE(server, nullptr);
    }

    // Sends the whole stream in one append. Without `complete` the finishing call is left out and
    // the video stays live, which decides whether the service withdraws it once War3 has left.
    void Load(int32_t vid, const char* title, const std::vector<testkit::RecordedPack>& packs, bool complete)
    {
        KSW_CreateVideo(1, vid, title, 0, 0, 0);
        const Bytes stream = testkit::PackStream(packs);
        KSW_AppendVideoData(1, vid, stream.data(), static_cast<int32_t>(stream.size()), 1, 0);
        if (complete) KSW_AppendVideoDataFinished(1, vid, 1, 0);
    }

    // Every packet both sides sent so far against the public W3GS layouts.
    void ExpectEveryPacketFitsW3gs() const
    {
        for (const auto& datagram : war3.Datagrams()) {
            // The type is cast to int because a uint8_t would be streamed as a character.
            EXPECT_EQ(war3::CheckW3gsLayout(datagram.bytes), "") << "host datagram " << int(datagram.Type());
        }
        for (const auto& packet : war3.GamePackets()) {
            EXPECT_EQ(war3::CheckW3gsLayout(packet.bytes), "") << "host packet " << int(packet.Type());
        }
        for (const Bytes& packet : war3.Sent()) {
            // War3's own packets are kept as raw bytes, so the type is read from index 1, behind
            // the leading 0xF7.
            EXPECT_EQ(war3::CheckW3gsLayout(packet), "") << "War3 packet " << int(packet.at(1));
        }
    }

    std::vector<uint8_t> DatagramTypes() const
    {
        std::vector<uint8_t> types;
        for (const auto& datagram : war3.Datagrams()) types.push_back(datagram.Type());
        return types;
    }

    // War3 searches; true once the service has taken the search in.
    bool SearchTakenIn(int packets = 1)
    {
        // Read before the search is sent; otherwise the service could count the datagram first and
        // the wait would never see a rise. With several packets the wait ends at the first one
        // counted.
        const uint64_t before = server->DatagramCount();
        war3.Search(lanPort, packets);
        return WaitFor([&] { return server->DatagramCount() > before; });
    }

    std::vector<Bytes> DatagramsOf(uint8_t type) const
    {
        std::vector<Bytes> found;
        for (const auto& datagram : war3.Datagrams()) {
            if (datagram.Type() == type) found.push_back(datagram.bytes);
        }
        return found;
    }

    // Asks for port 0, so the real port is known only after Start(), which is why SetUp starts it
    // before reading LanPort().
    testkit::StandInWar3 war3{{.lanPort = 0}};
    std::shared_ptr<ObservedSockets::Hooks> hooks = std::make_shared<ObservedSockets::Hooks>();
    uint16_t lanPort = 0;
    uint16_t controlFirst = 0;
    War3Server* server = nullptr;
};

TEST_F(War3ServerTest, AnnouncesAnswersSearchesAndCancelsTheActiveVideos)
{
    Initialize();
    ASSERT_EQ(KSW_StartVideo(1), 0);
    ASSERT_EQ(server->State(), GameServer::kRunning);

    // Time passes with no active video, so an announcement sent without one would become the first
    // datagram and fail the comparison below.
    time.Advance(500);
    // The datagrams of one sender arrive in order, so an answer to this
    // search would come before the announcement below.
    ASSERT_TRUE(SearchTakenIn());

    Load(5, "abcd", testkit::SampleReplay({}), false);
    KSW_AddActiveVideo(1, 5);
    KSW_AddActiveVideo(1, 6);  // no game information yet: no answer for it
    time.Advance(500);
    ASSERT_TRUE(war3.WaitFor([&] { return !DatagramsOf(war3::kAnnounce).empty(); }, 5s));
    const Bytes announcement = {0xF7, 0x31, 0x10, 0x00, 0x50, 0x58, 0x33, 0x57,
                                0x18, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    // Checking the very first datagram covers both cases at once: an earlier announcement or an
    // answer to the first search would stand in front of this one.
    EXPECT_EQ(war3.Datagrams().front().bytes, announcement)
        << "nothing is announced or answered without an active video";

    time.Advance(499);  // short of the next period
    // Two search packets with videos 5 and 6 active give two answers, not four, because 6 has no
    // game information.
    war3.Search(lanPort, 2);
    ASSERT_TRUE(war3.WaitFor([&] { return DatagramsOf(war3::kGameInfo).size() == 2; }, 5s));
    // 499 + 1 makes the 500 ms since the last announcement, so this single step brings the next
    // one due.
    time.Advance(1);
    ASSERT_TRUE(war3.WaitFor([&] { return DatagramsOf(war3::kAnnounce).size() == 2; }, 5s));
    EXPECT_EQ(DatagramTypes(), (std::vector<uint8_t>{war3::kAnnounce, war3::kGameInfo, war3::kGameInfo, war3::kAnnounce}))
        << "the next announcement waits for its period and comes with the first pass after it";
    EXPECT_EQ(DatagramsOf(war3::kAnnounce).back(), announcement);
    for (const Bytes& info : DatagramsOf(war3::kGameInfo)) {
        EXPECT_EQ(war3::U32At(info, 12), 5u);
        const std::string name = "|CFF00FF00abcd|R";
        // The name starts at offset 20 and is the title wrapped in a colour code: 10 characters
        // before "abcd" and 2 after it, 16 in all.
        EXPECT_EQ(std::string(info.begin() + 20, info.begin() + 20 + static_cast<ptrdiff_t>(name.size())), name);
        // The port is in the last two bytes, low byte first. Port 6112, for example, is 0x17E0 and
        // would be sent as E0 17.
        EXPECT_EQ(info[info.size() - 2] | (info[info.size() - 1] << 8), lanPort);
        EXPECT_EQ(war3::LengthOf(info), info.size());
    }

    // Adding 5 a second time keeps both entries, so the list is 5, 6, 5 and clearing it sends
    // three cancels in that order. Video 6 is cancelled although it was never listed.
    KSW_AddActiveVideo(1, 5);
    KSW_ClearActiveVideo(1);
    ASSERT_TRUE(war3.WaitFor([&] { return DatagramsOf(war3::kCancel).size() == 3; }, 2s));
    EXPECT_EQ(DatagramsOf(war3::kCancel),
              (std::vector<Bytes>{{0xF7, 0x33, 0x08, 0x00, 5, 0, 0, 0},
                                  {0xF7, 0x33, 0x08, 0x00, 6, 0, 0, 0},
                                  {0xF7, 0x33, 0x08, 0x00, 5, 0, 0, 0}}));
    EXPECT_TRUE(Logged("取消游戏:gameType=1,videoId=6"));
    ExpectEveryPacketFitsW3gs();
}

// War3 finds the video in its LAN list, joins it, and is fed the whole
// recording; the game module's control connection is echoed on the way.
TEST_F(War3ServerTest, ReplaysACompleteVideoToTheStandInWar3)
{
    Initialize();
    ASSERT_EQ(KSW_StartVideo(1), 0);
    Load(9, "final", testkit::SampleReplay({.playerNumber = 4, .gameMs = 8000}), true);
    KSW_AddActiveVideo(1, 9);
    war3.Search(lanPort);
    ASSERT_TRUE(war3.WaitFor([&] { return war3.FirstGameInfo().has_value(); }));
    ASSERT_TRUE(war3.JoinListed(*war3.FirstGameInfo()));
    ASSERT_TRUE(war3.WaitFor([&] { return war3.CountGamePackets(war3::kJoinAccept) == 1; }));
    EXPECT_EQ(KSW_GetCurLocalVideoId(), 9);
    EXPECT_TRUE(Logged("War3Server 新连接来自：127.0.0.1\n"));

    // Started only after the join. From here the recording can play out without the test advancing
    // the clock, and the destructor stops the driver before TearDown runs.
    ClockDriver clock(time);
    testkit::StandInGameModule module;
    // The module is given the same port range as the service and has to end up on the port the
    // service reports.
    const uint16_t controlPort =
        module.ConnectFirst(controlFirst, static_cast<uint16_t>(controlFirst + 9), std::chrono::milliseconds(3000));
    EXPECT_EQ(controlPort, server->ControlPort());
    EXPECT_TRUE(Logged("控制连接成功"));

    ASSERT_TRUE(war3.WaitFor([&] { return war3.CountGamePackets(war3::kGameOver) == 1; }, 10s));
    EXPECT_TRUE(war3.WaitFor([&] { return !war3.Connected(); })) << "the host closes the connection";
    const auto packets = war3.GamePackets();
    EXPECT_EQ(packets.front().Type(), war3::kJoinAccept);
    // The fifth byte matches the playerNumber of 4 given to SampleReplay.
    EXPECT_EQ(packets.back().bytes, (Bytes{0xF7, 0x07, 0x09, 0x00, 0x04, 0x07, 0x00, 0x00, 0x00}));
    // Game information goes out as datagrams and must not appear on the game connection.
    EXPECT_EQ(CountType(packets, war3::kGameInfo), 0u);
    EXPECT_EQ(CountType(packets, war3::kCountdownStart), 1u);
    EXPECT_EQ(CountType(packets, war3::kActions), 11u);
    ExpectEveryPacketFitsW3gs();
    EXPECT_EQ(server->InstanceCount(), 0u);
    // The library's objects are read directly here while the service thread is still running, so
    // the library lock is needed.
    std::lock_guard guard(LibraryLock());
    EXPECT_EQ(Library().app->LocalInstance(), nullptr);
    EXPECT_EQ(Library().app->OutgoingCommentary()->State(), PackContainer::kComplete);
}

// Once War3 has played a video to its end and left, nothing is due: the
// service thread waits on its sockets with no timeout and runs no pass, and
// what it serves wakes it: a search, War3 connecting, its end, a new video.
TEST_F(War3ServerTest, AfterAVideoAndWar3HaveEndedTheServiceRestsOnItsSockets)
{
    Initialize();
    ASSERT_EQ(KSW_StartVideo(1), 0);
    Load(9, "final", testkit::SampleReplay({.gameMs = 2000}), true);
    KSW_AddActiveVideo(1, 9);
    war3.Search(lanPort);
    ASSERT_TRUE(war3.WaitFor([&] { return war3.FirstGameInfo().has_value(); }));
    {
        // The block limits the driver's life. Once it ends the fake clock stands still, so no
        // period can fall due while the test checks that the thread rests.
        ClockDriver clock(time);
        ASSERT_TRUE(war3.JoinListed(*war3.FirstGameInfo()));
        ASSERT_TRUE(war3.WaitFor([&] { return war3.CountGamePackets(war3::kGameOver) == 1; }, 10s));
        ASSERT_TRUE(war3.WaitFor([&] { return !war3.Connected(); }));
    }
    ASSERT_TRUE(war3.WaitFor([&] { return DatagramsOf(war3::kCancel).size() == 1; })) << "the video is withdrawn";

    ASSERT_TRUE(WaitFor([&] { return server->Resting(); }, 60s)) << "the thread waits with no timeout";
    // Taken after the thread has come to rest, so one more pass during the real second of sleep
    // would show as a difference.
    const uint64_t passes = server->PassCount();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(server->PassCount(), passes) << "a second after the video, with nothing due";
    EXPECT_TRUE(server->Resting());

    ASSERT_TRUE(SearchTakenIn()) << "a search wakes it";
    // The thread has to settle again first, so that an answer to this search would have been sent
    // before the count is compared.
    ASSERT_TRUE(WaitFor([&] { return server->Resting(); }));
    // The single game information is the one from the first listing, before the video was
    // withdrawn.
    EXPECT_EQ(DatagramsOf(war3::kGameInfo).size(), 1u) << "nothing is offered, nothing answered";
    ASSERT_TRUE(war3.Connect(lanPort));
    ASSERT_TRUE(WaitFor([&] { return server->InstanceCount() == 1; })) << "War3 connecting wakes it";
    EXPECT_FALSE(server->Resting());
    war3.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return server->InstanceCount() == 0 && server->Resting(); }));

    EXPECT_EQ(KSW_EndVideo(1), 0) << "the stop wakes it";
    EXPECT_TRUE(Logged("War3服务线程退出"));
    ASSERT_EQ(KSW_StartVideo(1), 0);
    ASSERT_TRUE(WaitFor([&] { return server->Resting(); }));
    // The announcement is due on the clock, yet only a wake-up ends a wait
    // with no timeout.
    time.Advance(War3Server::kAnnounceIntervalMs);
    // Counted after the clock has moved, so the announcement that follows can be put down to the
    // new active video and not to the passing of time.
    const size_t announced = DatagramsOf(war3::kAnnounce).size();
    KSW_AddActiveVideo(1, 9);
    EXPECT_TRUE(war3.WaitFor([&] { return DatagramsOf(war3::kAnnounce).size() > announced; })) << "a new video wakes it";
}

// War3 without the map answers the map check at once and is sent game over:
// its instance ends a few passes after the join, and the pass that frees it
// withdraws a complete video. A live video it left stays on offer.
TEST_F(War3ServerTest, AVideoWar3LeavesRightAfterItsJoinIsWithdrawnInThatPass)
{
    testkit::StandInWar3 mapless{{.lanPort = 0, .hasMap = false}};
    ASSERT_TRUE(mapless.Start());
    // Has to be set before Initialize(). The fixture's own War3 keeps running but is no longer the
    // announce target.
    Config().settings.war3LanPort = mapless.LanPort();
    Initialize();
    ASSERT_EQ(KSW_StartVideo(1), 0);
    Load(4, "live", testkit::SampleReplay({}), false);
    Load(9, "final", testkit::SampleReplay({}), true);
    // Searches once more; the vids of the games listed in answer, up to the
    // first answer naming `last` (the answers of one search come in order).
    const auto listedUpTo = [&](uint32_t last) {
        // Remembers how many datagrams were there before, so answers to earlier searches are not
        // counted again.
        const size_t before = mapless.Datagrams().size();
        mapless.Search(lanPort);
        std::vector<uint32_t> vids;
        mapless.WaitFor([&] {
            // The condition may be evaluated many times as datagrams arrive, so each evaluation
            // builds the list from the start. If `last` never comes, the vids found so far are
            // returned and the caller's comparison fails.
            vids.clear();
            const auto datagrams = mapless.Datagrams();
            for (size_t i = before; i < datagrams.size(); ++i) {
                if (datagrams[i].Type() != war3::kGameInfo) continue;
                vids.push_back(war3::U32At(datagrams[i].bytes, 12));
                if (vids.back() == last) return true;
            }
            return false;
        });
        return vids;
    };
    const auto joinAndFail = [&](uint32_t vid) {
        ASSERT_EQ(listedUpTo(vid), std::vector<uint32_t>{vid});
        std::optional<testkit::RecordedPacket> info;
        // Runs through all datagrams without stopping, so the newest offer of this vid is the one
        // joined.
        for (const auto& datagram : mapless.Datagrams())
            if (datagram.Type() == war3::kGameInfo && war3::U32At(datagram.bytes, 12) == vid) info = datagram;
        ASSERT_TRUE(mapless.JoinListed(*info));
        ASSERT_TRUE(mapless.WaitFor([&] { return !mapless.Connected(); })) << "game over, and the host closes";
        // The connection can close before the instance is freed, so the test waits for the count
        // as well.
        ASSERT_TRUE(WaitFor([&] { return server->InstanceCount() == 0; }));
    };

    KSW_AddActiveVideo(1, 4);
    joinAndFail(4);
    EXPECT_EQ(listedUpTo(4), std::vector<uint32_t>{4}) << "the live video is still offered";

    // Clearing cancels the live video 4. This is the first of the two cancels expected below.
    KSW_ClearActiveVideo(1);
    KSW_AddActiveVideo(1, 9);
    joinAndFail(9);
    const auto cancels = [&] {
        std::vector<Bytes> found;
        for (const auto& datagram : mapless.Datagrams())
            if (datagram.Type() == war3::kCancel) found.push_back(datagram.bytes);
        return found;
    };
    ASSERT_TRUE(mapless.WaitFor([&] { return cancels().size() == 2; }));
    // The first cancel comes from the clearing, the second from the withdrawal of 9. Had the
    // service withdrawn the live video when War3 left it, 4 would appear twice.
    EXPECT_EQ(cancels(), (std::vector<Bytes>{{0xF7, 0x33, 0x08, 0x00, 4, 0, 0, 0}, {0xF7, 0x33, 0x08, 0x00, 9, 0, 0, 0}}));
    EXPECT_TRUE(Logged("服务1撤下本地游戏已离开的视频vid=9"));
    KSW_AddActiveVideo(1, 4);
    // 9 was activated before 4, so if it were still on offer the list would be {9, 4}.
    EXPECT_EQ(listedUpTo(4), std::vector<uint32_t>{4}) << "the final is no longer offered";
}

// Ending the service sends the cancels, lets the thread end, and only then
// closes its three sockets; War3's connection and its instance stay and are
// served again once the service starts anew.
TEST_F(War3ServerTest, StopClosesAfterTheThreadAndInstancesSurviveARestart)
{
    std::vector<std::string> closedWhenThreadGone;
    hooks->onClose = [&](const SocketRecord& record) {
        // The hook runs just before each close, so the log at that moment tells whether the thread
        // has already ended. Records with protocol 0 are left out.
        if (record.protocol != 0) closedWhenThreadGone.push_back(Logged("War3服务线程退出") ? "after" : "before");
    };
    Initialize();
    ASSERT_EQ(KSW_StartVideo(1), 0);
    Load(3, "live", testkit::SampleReplay({}), false);
    KSW_AddActiveVideo(1, 3);
    ASSERT_TRUE(war3.Connect(lanPort));
    war3.Join(3);
    ASSERT_TRUE(war3.WaitFor([&] { return war3.CountGamePackets(war3::kMapCheck) == 1; }));

    EXPECT_EQ(KSW_EndVideo(1), 0);
    EXPECT_EQ(server->State(), GameServer::kReady);
    // Compared straight after the call without waiting, so KSW_EndVideo must have closed the
    // sockets by the time it returns. A fourth entry would mean that War3's connection was closed
    // as well.
    EXPECT_EQ(closedWhenThreadGone, (std::vector<std::string>{"after", "after", "after"}));
    const auto messages = Messages();
    const auto cancel = std::find(messages.begin(), messages.end(), "取消游戏:gameType=1,videoId=3");
    const auto exit = std::find(messages.begin(), messages.end(), "War3服务线程退出");
    // A cancel that was never logged would be found as end() and fail this comparison too.
    EXPECT_LT(cancel, exit) << "the cancels go out first";
    const uint64_t passesAtStop = server->PassCount();
    // Takes the lock for each read, because the instance belongs to the library and other threads
    // may be using it.
    const auto nextPackIndex = [] {
        std::lock_guard guard(LibraryLock());
        return Library().app->LocalInstance()->NextPackIndex();
    };
    const int32_t nextAtStop = nextPackIndex();
    // Waiting for the cancel to arrive also lets some real time pass before the counters are
    // compared with their values at the stop.
    ASSERT_TRUE(war3.WaitFor([&] { return DatagramsOf(war3::kCancel).size() == 1; }));
    EXPECT_EQ(server->InstanceCount(), 1u);
    EXPECT_EQ(server->PassCount(), passesAtStop) << "no pass runs while the service is stopped";
    EXPECT_EQ(nextPackIndex(), nextAtStop) << "nobody ticks the instance while the service is stopped";
    ASSERT_EQ(KSW_StartVideo(1), 0);
    ASSERT_EQ(server->State(), GameServer::kRunning);
    // War3 neither connects nor joins again, so a countdown arriving now shows that the old
    // instance carried on where it stood.
    EXPECT_TRUE(war3.WaitFor([&] { return war3.CountGamePackets(war3::kCountdownStart) == 1; }));
    EXPECT_TRUE(war3.Connected());
}

// A host may exit without KSW_Destroy while War3 is being fed a video and
// room voice runs: the exit stops every thread before what they use is freed.
TEST_F(War3ServerTest, ExitWithoutDestroyWhileAVideoIsFedEndsCleanly)
{
    // The child runs the test from its start, so it has its own stand-in War3.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Codes 3, 4 and 5 tell which step of the preparation failed; those exits use _Exit, which
    // skips the exit handlers. The last one uses std::exit, which runs them and destroys static
    // objects but does not unwind the test, so the fixture's TearDown does not run in the child. A
    // crash on the way out is a signal and not code 0, so it fails the test.
    EXPECT_EXIT(
        {
            Initialize();
            KSW_StartSoundRecord(1);
            KSW_StartSoundPlay(1);
            if (KSW_StartVideo(1) != 0) std::_Exit(3);
            Load(3, "live", testkit::SampleReplay({}), false);
            KSW_AddActiveVideo(1, 3);
            if (!war3.Connect(lanPort)) std::_Exit(4);
            war3.Join(3);
            if (!war3.WaitFor([&] { return war3.CountGamePackets(war3::kMapCheck) == 1; })) std::_Exit(5);
            // Only the stand-in's own threads are joined; the library's all run.
            war3.Stop();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Holds the first control port with a listening socket of its own until the service has started,
// so the service has to move on within its range.
TEST_F(War3ServerTest, TheControlListenerTakesTheNextPortWhenTheFirstIsBusy)
{
    const int busy = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = MakeAddress("127.0.0.1", controlFirst);
    ASSERT_EQ(bind(busy, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(busy, 1), 0);
    Initialize();
    ASSERT_EQ(KSW_StartVideo(1), 0);
    EXPECT_EQ(server->ControlPort(), controlFirst + 1);
    close(busy);
}

// Every failure closes what was made and leaves the service Ready.
TEST_F(War3ServerTest, StartFailuresLeaveTheServiceReadyWithItsSocketsClosed)
{
    bool refuseUdp = false;
    bool refuseListen = false;
    bool refuseThread = false;
    // Only UDP is refused, so creating sockets of any other protocol still works in the "socket"
    // case.
    hooks->refuseCreate = [&](int32_t protocol) { return refuseUdp && protocol == SocketManager::kUdp; };
    hooks->refuseListen = [&] { return refuseListen; };
    // Refusing returns false without running the body. Otherwise the real thread starter is used,
    // so the other cases and the final start behave normally.
    Config().startThread = [&](std::thread& thread, std::function<void()> body) {
        return !refuseThread && StartSystemThread(thread, std::move(body));
    };
    Initialize();
    // Counted after Initialize(), so sockets the library may already hold are not taken for
    // leftovers of a failed start.
    const size_t baseline = Library().sockets->Count();

    struct Case {
        const char* name;
        // Points at the flag to raise for this case and lower afterwards, so only one step fails
        // at a time.
        bool* refusal;
        int32_t result;
    };
    // No hook reads this flag. Its address marks the "bind" case, in which the test takes the LAN
    // port itself.
    bool portTaken = false;
    const Case cases[] = {{"socket", &refuseUdp, War3Server::kSocketFailed},
                          {"bind", &portTaken, War3Server::kBindFailed},
                          {"listen", &refuseListen, War3Server::kListenFailed},
                          {"thread", &refuseThread, War3Server::kThreadFailed}};
    // Made directly with the system call and not through the library's sockets, so it does not
    // change the count compared with the baseline.
    const int taken = socket(AF_INET, SOCK_DGRAM, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *c.refusal = true;
        if (&portTaken == c.refusal) {
            const sockaddr_in address = MakeAddress("127.0.0.1", lanPort);
            ASSERT_EQ(bind(taken, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        }
        // Calls the service directly to get the exact result code of the step that failed.
        EXPECT_EQ(server->StartServer(), c.result);
        EXPECT_EQ(server->State(), GameServer::kReady);
        EXPECT_EQ(Library().sockets->Count(), baseline);
        EXPECT_EQ(server->ControlPort(), 0);
        *c.refusal = false;
        // Frees the LAN port again, which the "listen" and "thread" cases and the final start have
        // to bind.
        if (&portTaken == c.refusal) close(taken);
    }
    EXPECT_TRUE(Logged("War3Server创建监听线程失败\n"));
    // With every refusal lifted the same service starts, so the four failures left nothing behind
    // that blocks it.
    EXPECT_EQ(server->StartServer(), War3Server::kStarted);
}

}  // namespace
}  // namespace quillbay::test
