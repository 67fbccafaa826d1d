#include "replay/app/Exports.h"
#include "replay/app/ReplayVoiceApp.h"
#include "replay/pack/SoundPackContainer.h"
#include "replay/service/SocketManager.h"
#include "replay/service/War3GameIns.h"
#include "replay/service/War3Server.h"
#include "replay/support/Bytes.h"
#include "replay/support/Library.h"
#include "testkit/war3/SampleReplay.h"
#include "testkit/war3/War3Packets.h"
#include "tests/replay/common/ReplayTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace quillbay::test {
namespace {

namespace war3 = testkit::war3;
using testkit::RecordedPack;
using Bytes = std::vector<uint8_t>;

// A connection whose far end the test holds: what the instance sends is read
// back packet by packet.
class Wire {
public:
    Wire()
    {
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds_);
        record.handle = fds_[0];
        record.address = MakeAddress("127.0.0.1", 0);
    }
    ~Wire()
    {
        close(fds_[0]);
        close(fds_[1]);
    }

    void Send(const Bytes& bytes) const { ASSERT_EQ(send(fds_[1], bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }

    // Every whole packet that arrived since the last call.
    std::vector<Bytes> Take()
    {
        uint8_t buffer[4096];
        ssize_t n = 0;
        while ((n = recv(fds_[1], buffer, sizeof buffer, 0)) > 0) pending_.insert(pending_.end(), buffer, buffer + n);
        std::vector<Bytes> packets;
        while (pending_.size() >= 4 && pending_.size() >= war3::LengthOf(pending_) && war3::LengthOf(pending_) >= 4) {
            const size_t length = war3::LengthOf(pending_);
            packets.emplace_back(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(length));
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(length));
        }
        return packets;
    }

    SocketRecord record;

private:
    int fds_[2] = {-1, -1};
    Bytes pending_;
};

std::vector<uint8_t> Types(const std::vector<Bytes>& packets)
{
    std::vector<uint8_t> types;
    for (const Bytes& packet : packets) types.push_back(packet.at(1));
    return types;
}

// The War3 service of an initialised library, driven pass by pass on the
// fake clock (no service thread).
class War3GameInsTest : public LibraryFixture {
protected:
    static constexpr int32_t kVid = 7;

    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_NE(KSW_Initialize(), nullptr);
        ASSERT_EQ(KSW_AddVideoServer(1, nullptr, 0), 1);
        server = dynamic_cast<War3Server*>(Library().app->Service(1));
        ASSERT_NE(server, nullptr);
    }

    void Load(const std::vector<RecordedPack>& packs, bool complete, int32_t vid = kVid)
    {
        KSW_CreateVideo(1, vid, "title", 0, 0, 0);
        const Bytes stream = testkit::PackStream(packs);
        KSW_AppendVideoData(1, vid, stream.data(), static_cast<int32_t>(stream.size()), 1, 0);
        if (complete) {
            KSW_AppendVideoDataFinished(1, vid, 1, 0);
        } else {
            KSW_SetVideoPlayMode(1, vid, 1, 0, 1);
        }
    }

    War3GameIns& Admit() { return server->AdmitGame(&wire.record); }

    void PassAt(uint32_t now)
    {
        time.Advance(now - ClockNow());
        server->RunPass();
    }

    // Passes every 10 ms from now up to `until`.
    void PassesUntil(uint32_t until)
    {
        for (uint32_t now = ClockNow() + 10; now <= until; now += 10) PassAt(now);
    }

    War3Server* server = nullptr;
    Wire wire;
};

TEST_F(War3GameInsTest, JoinFeedsTheLobbyOnePackPerTickAndHoldsTheCountdownForTheMap)
{
    Load(testkit::SampleReplay({}), false);
    War3GameIns& instance = Admit();
    EXPECT_EQ(instance.State(), kConnected);
    EXPECT_TRUE(instance.Local());
    wire.Send(war3::JoinRequest(kVid, "Watcher"));
    PassAt(100);
    EXPECT_EQ(instance.State(), kJoined);
    EXPECT_EQ(Library().app->BoundVideo(), server->FindVideo(kVid));
    EXPECT_EQ(Library().app->LocalInstance(), &instance);
    EXPECT_EQ(KSW_GetCurLocalVideoId(), kVid);
    // The game information before the join acceptance is not sent.
    EXPECT_EQ(Types(wire.Take()), (std::vector<uint8_t>{war3::kJoinAccept}));
    PassAt(100);
    EXPECT_EQ(Types(wire.Take()), (std::vector<uint8_t>{war3::kSlotInfo}));
    PassAt(100);
    EXPECT_EQ(Types(wire.Take()), (std::vector<uint8_t>{war3::kMapCheck}));
    for (int i = 0; i < 5; ++i) PassAt(100);
    EXPECT_TRUE(wire.Take().empty());
    EXPECT_EQ(CountLogged("放弃发送 cmd=0x0A mHasMap=0"), 5u);
    wire.Send(war3::MapSize(1, 0x1000));
    PassAt(100);
    EXPECT_TRUE(instance.HasMap());
    EXPECT_EQ(Types(wire.Take()), (std::vector<uint8_t>{war3::kCountdownStart}));
}

// Another loopback address is served but is not the local War3: no video is
// bound to the app; the app still takes it as its local instance (every join
// does), and forgets it when it ends.
TEST_F(War3GameInsTest, AConnectionFromAnotherLoopbackAddressIsServedButNotLocal)
{
    Load(testkit::SampleReplay({}), false);
    wire.record.address = MakeAddress("127.0.0.2", 0);
    War3GameIns& instance = Admit();
    EXPECT_FALSE(instance.Local());
    wire.Send(war3::JoinRequest(kVid, "Watcher"));
    PassAt(10);
    EXPECT_EQ(Types(wire.Take()), (std::vector<uint8_t>{war3::kJoinAccept}));
    EXPECT_EQ(KSW_GetCurLocalVideoId(), 0);
    EXPECT_EQ(instance.Outgoing(), nullptr);
    EXPECT_EQ(Library().app->LocalInstance(), &instance);
    wire.Send(war3::MapSize(1, 0));
    PassAt(20);
    EXPECT_EQ(server->InstanceCount(), 0u);
    EXPECT_EQ(Library().app->LocalInstance(), nullptr);
}

TEST_F(War3GameInsTest, AMapAnswerWithoutTheMapEndsTheGame)
{
    const Bytes answers[] = {war3::MapSize(1, 0), war3::MapSize(0, 5000), war3::MapSize(3, 1)};
    for (const Bytes& answer : answers) {
        Load(testkit::SampleReplay({.playerNumber = 3}), false);
        Admit();
        wire.Send(war3::JoinRequest(kVid, "Watcher"));
        PassAt(ClockNow());
        wire.Take();
        wire.Send(answer);
        PassAt(ClockNow());
        const std::vector<Bytes> sent = wire.Take();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), (Bytes{0xF7, 0x07, 0x09, 0x00, 0x03, 0x07, 0x00, 0x00, 0x00}));
        EXPECT_EQ(server->InstanceCount(), 0u);
    }
    EXPECT_EQ(CountLogged("地图不存在，发送退出游戏"), 3u);
}

// Once War3's leave is acknowledged nothing more goes out on its connection
// (no further time slots) and the instance ends as when War3 closes.
TEST_F(War3GameInsTest, ALeaveRequestIsAnsweredAndEndsTheInstance)
{
    Load({{1000, war3::JoinAccept(1)}, {1000, war3::Actions(100)}, {1100, war3::Actions(100)},
          {1200, war3::Actions(100)}},
         false);
    Admit();
    wire.Send(war3::JoinRequest(kVid, "Watcher"));
    PassAt(10);
    PassAt(20);
    ASSERT_EQ(Types(wire.Take()), (std::vector<uint8_t>{war3::kJoinAccept, war3::kActions}));
    wire.Send(war3::LeaveRequest());
    wire.Send(war3::SelfLoaded());  // behind the leave: not acted on
    PassAt(200);
    EXPECT_EQ(wire.Take(), (std::vector<Bytes>{{0xF7, 0x1B, 0x04, 0x00}}));
    EXPECT_EQ(server->InstanceCount(), 0u);
    EXPECT_EQ(Library().app->LocalInstance(), nullptr);
    EXPECT_EQ(KSW_GetCurLocalVideoId(), 0);
    EXPECT_TRUE(Logged("GameIns:连接断开:gameType=1\n"));
    PassesUntil(500);
    EXPECT_TRUE(wire.Take().empty());
}

// War3 can only follow whole packets: a send that takes part of one closes
// the connection and ends the instance.
TEST_F(War3GameInsTest, AShortSendOnTheGameConnectionEndsTheInstance)
{
    Bytes big = war3::Actions(100);
    big.resize(60000, 0x11);
    WriteU16(big.data() + 2, static_cast<uint16_t>(big.size()));
    Load({{1000, war3::JoinAccept(1)}, {1000, big}, {1000, war3::Actions(100)}}, true);
    const int small = 1;
    ASSERT_EQ(setsockopt(wire.record.handle, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    Admit();
    wire.Send(war3::JoinRequest(kVid, "Watcher"));
    PassAt(10);
    ASSERT_EQ(Types(wire.Take()), (std::vector<uint8_t>{war3::kJoinAccept}));
    PassAt(20);
    EXPECT_EQ(server->InstanceCount(), 0u);
    EXPECT_EQ(CountLogged("GameIns:send failed: gameType=1 sent="), 1u);
    EXPECT_EQ(Library().app->LocalInstance(), nullptr);
}

TEST_F(War3GameInsTest, ACompleteVideoEndsWithGameOverAndTheLocalInstanceIsUnbound)
{
    Load({{1000, war3::JoinAccept(5)}, {1000, war3::Actions(100)}}, true);
    SoundPackContainer* outgoing = Library().app->OutgoingCommentary();
    Admit();
    wire.Send(war3::JoinRequest(kVid, "Watcher"));
    PassAt(10);
    PassAt(20);
    EXPECT_EQ(Types(wire.Take()), (std::vector<uint8_t>{war3::kJoinAccept, war3::kActions}));
    EXPECT_NE(outgoing->State(), PackContainer::kComplete);
    PassAt(30);
    EXPECT_EQ(wire.Take(), (std::vector<Bytes>{{0xF7, 0x07, 0x09, 0x00, 0x05, 0x07, 0x00, 0x00, 0x00}}));
    EXPECT_EQ(server->InstanceCount(), 0u);
    EXPECT_EQ(Library().app->BoundVideo(), nullptr);
    EXPECT_EQ(Library().app->LocalInstance(), nullptr);
    EXPECT_EQ(outgoing->State(), PackContainer::kComplete);
    EXPECT_TRUE(Logged("_SendGameOver"));
}

TEST_F(War3GameInsTest, AJoinNamingAnUnknownVideoEndsTheConnection)
{
    Load(testkit::SampleReplay({}), false);
    Admit();
    wire.Send(war3::JoinRequest(99, "Watcher"));
    PassAt(10);
    EXPECT_EQ(server->InstanceCount(), 0u);
    EXPECT_TRUE(wire.Take().empty());
    EXPECT_EQ(Library().app->LocalInstance(), nullptr);
}

TEST_F(War3GameInsTest, UnframablePacketsDropTheConnection)
{
    const Bytes packets[] = {{0xF7, 0x1E, 0x02, 0x00}, {0xF7, 0x1E, 0x00, 0x00}, {0xF7, 0x1E, 0xB8, 0x0B, 1, 2}};
    for (const Bytes& packet : packets) {
        Wire other;
        server->AdmitGame(&other.record);
        other.Send(packet);
        PassAt(ClockNow() + 10);
        EXPECT_EQ(server->InstanceCount(), 0u);
    }
    // A packet too short for its handler's fields has no effect at all.
    War3GameIns& instance = Admit();
    wire.Send({0xF7, 0x1E, 0x06, 0x00, 7, 0});
    wire.Send({0xF7, 0x42, 0x08, 0x00, 0, 0, 0, 0});
    PassAt(ClockNow() + 10);
    EXPECT_EQ(instance.State(), kConnected);
    EXPECT_TRUE(wire.Take().empty());
}

// The recording reaches "another player loaded" and waits; War3 reports its
// own loading, which re-anchors the clock on the last pack sent; the loading
// packs are paced (a long gap skipped); the first actions re-anchor the clock
// and go out at once, the next ones start the game.
TEST_F(War3GameInsTest, LoadingMovesThroughItsStates)
{
    using namespace testkit::sample;
    Load(testkit::SampleReplay({.startTime = 1000}), false);
    War3GameIns& instance = Admit();
    wire.Send(war3::JoinRequest(kVid, "Watcher"));
    wire.Send(war3::MapSize(1, 5000));
    for (int i = 0; i < 5; ++i) PassAt(100);  // join acceptance … countdown end
    EXPECT_EQ(Types(wire.Take()).back(), war3::kCountdownEnd);
    PassAt(150);
    EXPECT_EQ(instance.State(), kWaitingForLoad);
    PassAt(190);
    EXPECT_TRUE(wire.Take().empty()) << "nothing is sent while waiting";

    wire.Send(war3::SelfLoaded());
    PassAt(200);
    EXPECT_EQ(instance.State(), kLoaded);
    EXPECT_EQ(instance.LastStartTime(), 200u);
    EXPECT_EQ(instance.StartPackTime(), 1000u + kCountdownEndAt);
    EXPECT_TRUE(wire.Take().empty());
    EXPECT_EQ(server->RunPass(), 210u) << "the skip rule wakes the service thread";
    PassAt(210);  // 110 ms without a send: the gap to "player loaded" is skipped
    EXPECT_EQ(Types(wire.Take()), (std::vector<uint8_t>{war3::kPlayerLoaded}));
    EXPECT_EQ(instance.StartPackTime(), 1000u + kPlayerLoadedAt);

    PassAt(220);
    EXPECT_EQ(instance.State(), kJoined);
    EXPECT_EQ(instance.LastStartTime(), 220u);
    EXPECT_EQ(instance.StartPackTime(), 1000u + kFirstActionsAt);
    EXPECT_EQ(Types(wire.Take()), (std::vector<uint8_t>{war3::kActions}));
    PassAt(230);
    EXPECT_EQ(instance.State(), kPlaying);
    EXPECT_TRUE(wire.Take().empty());
}

struct PacingCase {
    const char* name;
    float speed;
    bool loaded;      // War3 reports loaded with its join: the packs are paced from the start
    uint32_t gap;     // ms on the recording between the last two packs
    uint32_t sentAt;  // ms after the join
    const char* kind;
};

// The recording: the join acceptance and one more pack at 5000, the last pack
// `gap` ms later. War3 joins at T (anchors T and 5000); the first two packs
// go out at T and T + 10; passes run every 10 ms.
TEST_F(War3GameInsTest, PacingFollowsTheClockTheSpeedAndTheSkipRule)
{
    const PacingCase cases[] = {
        {"speed 2: a pack 1000 ms on is due 500 ms on", 2.0f, false, 1000, 500, "Send_Nor"},
        {"speed 1: a gap is waited out", 1.0f, false, 5000, 5000, "Send_Nor"},
        {"speed 0.5: a gap takes twice its length", 0.5f, false, 1000, 2000, "Send_Nor"},
        {"Loaded: the loading stretch is skipped 109 ms after a send", 1.0f, true, 5000, 120, "Send_Skp"},
        {"Loaded at speed 0.5: skipped 54.5 ms after a send", 0.5f, true, 5000, 70, "Send_Skp"},
    };
    int32_t vid = 100;
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t t = std::max<uint32_t>(10000, ClockNow() + 1000);
        const uint32_t first = 5000;
        // Actions start the game from Joined; in Loaded they would re-anchor.
        const Bytes filler = c.loaded ? war3::Simple(war3::kSlotInfo) : war3::Actions(100);
        Load({{first, war3::JoinAccept(1)}, {first, filler}, {first + c.gap, filler}}, true, ++vid);
        Wire other;
        War3GameIns& instance = server->AdmitGame(&other.record);
        while (instance.Speed() < c.speed) server->SpeedUp(0);
        while (instance.Speed() > c.speed) server->SpeedDown(0);
        other.Send(war3::JoinRequest(static_cast<uint32_t>(vid), "Watcher"));
        if (c.loaded) other.Send(war3::SelfLoaded());
        PassAt(t);
        EXPECT_EQ(instance.LastStartTime(), t);
        EXPECT_EQ(instance.StartPackTime(), first);
        PassAt(t + 10);
        EXPECT_EQ(other.Take().size(), 2u);
        EXPECT_EQ(instance.State(), c.loaded ? kLoaded : kPlaying);
        PassesUntil(t + c.sentAt - 10);
        EXPECT_TRUE(other.Take().empty()) << "not yet at T + " << c.sentAt - 10;
        const size_t before = CountLogged(c.kind);
        PassAt(t + c.sentAt);
        EXPECT_EQ(other.Take().size(), 1u) << "sent at T + " << c.sentAt;
        EXPECT_EQ(CountLogged(c.kind), before + 1);
        PassAt(t + c.sentAt + 10);  // the recording is complete: game over
        ASSERT_EQ(server->InstanceCount(), 0u);
    }
}

// The service thread sleeps until the next paced pack is due: the pass
// reports the first millisecond at which the pacing rule lets the pack go;
// the lobby reports nothing.
TEST_F(War3GameInsTest, APassReportsWhenTheNextPackIsDue)
{
    Load({{5000, war3::JoinAccept(1)}, {5000, war3::Actions(100)}, {5050, war3::Actions(100)}, {5400, war3::Actions(100)}},
         true);
    War3GameIns& instance = Admit();
    wire.Send(war3::JoinRequest(kVid, "Watcher"));
    time.Advance(10000 - ClockNow());
    EXPECT_EQ(server->RunPass(), std::nullopt) << "Joined: the lobby is fed once per pass";
    time.Advance(10);
    EXPECT_EQ(server->RunPass(), 10050u) << "Playing, anchored at 10000 on 5000: the pack of 5050";
    ASSERT_EQ(instance.State(), kPlaying);
    time.Advance(30);
    EXPECT_EQ(server->RunPass(), 10050u) << "not yet due at 10040";
    EXPECT_EQ(wire.Take().size(), 2u);
    time.Advance(10);
    EXPECT_EQ(server->RunPass(), 10400u) << "350 ms ahead, however long the gap";
    EXPECT_EQ(Types(wire.Take()), (std::vector<uint8_t>{war3::kActions}));
    server->SpeedUp(0);  // 1.5, re-anchored on the pack of 5050 at 10050
    EXPECT_EQ(server->RunPass(), 10050u + 234u) << "at 1.5 the 350 ms take 233.3 ms";
}

// The thread may wake late and unevenly. Whatever the speed, each paced pack
// goes out on the first pass at or after the join time plus its distance from
// the first pack divided by the speed (one pack a pass): never sooner, and no
// pause of the recording is cut short.
TEST_F(War3GameInsTest, GapsTakeTheirLengthOverTheSpeedHoweverLateThePassesCome)
{
    constexpr uint32_t kFirst = 5000;
    // Slots 100 ms apart, a pause of 3100 ms, slots 250 ms apart.
    std::vector<uint32_t> times;
    for (uint32_t at = kFirst; at <= kFirst + 900; at += 100) times.push_back(at);
    for (uint32_t at = kFirst + 4000; at <= kFirst + 6000; at += 250) times.push_back(at);
    std::vector<RecordedPack> packs{{kFirst, war3::JoinAccept(1)}};
    for (const uint32_t at : times) packs.push_back({at, war3::Actions(100)});
    const uint32_t passGaps[] = {7, 23, 95, 131};

    int32_t vid = 300;
    for (const float speed : {0.5f, 1.0f, 2.0f, 4.0f}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        Load(packs, true, ++vid);
        Wire other;
        War3GameIns& instance = server->AdmitGame(&other.record);
        while (instance.Speed() < speed) server->SpeedUp(0);
        while (instance.Speed() > speed) server->SpeedDown(0);
        other.Send(war3::JoinRequest(static_cast<uint32_t>(vid), "Watcher"));
        const uint32_t joined = ClockNow() + 1000;
        PassAt(joined);
        ASSERT_EQ(Types(other.Take()), (std::vector<uint8_t>{war3::kJoinAccept}));

        std::vector<uint32_t> passes;
        std::vector<uint32_t> sent;
        for (size_t k = 0; server->InstanceCount() > 0 && k < 1000; ++k) {
            PassAt(ClockNow() + passGaps[k % std::size(passGaps)]);
            passes.push_back(ClockNow());
            for (const uint8_t type : Types(other.Take())) {
                if (type == war3::kActions) sent.push_back(ClockNow());
            }
        }
        EXPECT_EQ(server->InstanceCount(), 0u) << "the replay ends";

        // 0 where no pass came that late.
        std::vector<uint32_t> expected;
        auto pass = passes.begin();
        for (const uint32_t at : times) {
            const auto due = joined + static_cast<uint32_t>(std::ceil((at - kFirst) / speed));
            pass = std::find_if(pass, passes.end(), [due](uint32_t p) { return p >= due; });
            expected.push_back(pass == passes.end() ? 0 : *pass++);
        }
        EXPECT_EQ(sent, expected);
    }
    EXPECT_EQ(CountLogged("Send_Skp"), 0u);
}

// A live video at a raised speed whose next pack is within 300000 ms of the
// newest stored one goes back to speed 1.0.
TEST_F(War3GameInsTest, ALiveVideoCloseToItsNewestPackReturnsToSpeedOne)
{
    struct Case {
        uint32_t newest;
        float speedAfter;
    };
    const Case cases[] = {{400000, 1.0f}, {400001, 2.0f}};
    int32_t vid = 200;
    for (const Case& c : cases) {
        KSW_CreateVideo(1, ++vid, "live", 0, 0, 0);
        const Bytes stream = testkit::PackStream(
            {{100000, war3::JoinAccept(1)}, {100000, war3::Actions(100)}, {c.newest, war3::Actions(100)}});
        KSW_AppendVideoData(1, vid, stream.data(), static_cast<int32_t>(stream.size()), 1, 0);
        Wire other;
        War3GameIns& instance = server->AdmitGame(&other.record);
        server->SpeedUp(0);
        server->SpeedUp(0);
        other.Send(war3::JoinRequest(static_cast<uint32_t>(vid), "Watcher"));
        PassAt(ClockNow() + 10);
        EXPECT_EQ(instance.Speed(), 2.0f);
        PassAt(ClockNow() + 10);
        EXPECT_EQ(instance.Speed(), c.speedAfter) << c.newest;
        other.Send(war3::MapSize(1, 0));  // ends it: game over
        PassAt(ClockNow() + 10);
        ASSERT_EQ(server->InstanceCount(), 0u);
    }
    EXPECT_EQ(CountLogged("直播当前时间与比赛时实时间接近，自动调整为原速"), 1u);
}

// The control peer's verification comes back unchanged and its camera
// coordinates are recorded into the outgoing commentary while it records.
TEST_F(War3GameInsTest, TheControlConnectionIsEchoedAndItsCoordinatesRecorded)
{
    Load({{1000, war3::JoinAccept(1)}, {1000, war3::Actions(100)}, {60000, war3::Actions(100)}}, true);
    War3GameIns& instance = Admit();
    wire.Send(war3::JoinRequest(kVid, "Watcher"));
    PassAt(1000);
    PassAt(1010);
    ASSERT_EQ(instance.State(), kPlaying);
    Wire control;
    instance.BindControlConnection(&control.record);
    SoundPackContainer* outgoing = Library().app->OutgoingCommentary();
    {
        std::lock_guard guard(LibraryLock());
        outgoing->StartRecording();
    }
    PassesUntil(1490);
    control.Send(war3::Verification(0xABCD));
    control.Send(war3::Coordinates(1.5f, -2.0f));
    PassAt(1500);
    EXPECT_EQ(control.Take(), (std::vector<Bytes>{war3::Verification(0xABCD)}));
    EXPECT_TRUE(Logged("控制验正通过"));
    EXPECT_TRUE(Logged("收到坐标：(1.500000,-2.000000)"));
    ASSERT_EQ(outgoing->CoordCount(), 1u);
    uint8_t buffer[65541];
    ASSERT_EQ(outgoing->TakeNextPack(buffer), 6 + 1 + 12);
    EXPECT_EQ(ReadU32(buffer + 2), 1000u + 500u) << "the replay clock when it came";
    EXPECT_EQ(Bytes(buffer + 7, buffer + 19), war3::Coordinates(1.5f, -2.0f));
    control.Send({0xF7, 0x01, 0x02, 0x00});
    PassAt(1510);
    EXPECT_FALSE(instance.HasControl()) << "an unframable packet drops the control connection";
}

// The commentary of the joined video plays on the replay clock: its recorded
// camera coordinates go to the control peer when they are due.
TEST_F(War3GameInsTest, TheCommentarysCoordinatesReachTheControlPeerWhenDue)
{
    Load({{1000, war3::JoinAccept(1)}, {1000, war3::Actions(100)}, {60000, war3::Actions(100)}}, true);
    KSW_CreateVideoDataEx(1, kVid, 2, 1);
    Bytes coordinate = {SoundPackContainer::kCoord};
    const Bytes packet = war3::Coordinates(3.0f, 4.0f);
    coordinate.insert(coordinate.end(), packet.begin(), packet.end());
    const Bytes sound = testkit::PackStream({{1300, coordinate}});
    KSW_AppendVideoData(1, kVid, sound.data(), static_cast<int32_t>(sound.size()), 2, 1);

    War3GameIns& instance = Admit();
    Wire control;
    instance.BindControlConnection(&control.record);
    wire.Send(war3::JoinRequest(kVid, "Watcher"));
    PassAt(1000);
    EXPECT_EQ(instance.Commentary(), server->FindSound(1, kVid));
    EXPECT_TRUE(instance.Commentary()->Playing());
    PassesUntil(1140);
    EXPECT_TRUE(control.Take().empty());
    PassAt(1150);
    EXPECT_EQ(control.Take(), (std::vector<Bytes>{packet}));
    EXPECT_TRUE(Logged("应用有效坐标数据包，发送坐标:(3.000000,4.000000) index=0 size=13 nowTime=1150 packTime=1300"));
}

// The War3 on this machine is done with a video once it has left it and the
// video's data is complete: the pass that frees its instance, or the end of
// the data after it left, takes the video off the active list. A video whose
// data still streams stays on offer for War3 to join again, and a video
// offered anew waits until War3 leaves it again.
TEST_F(War3GameInsTest, AVideoTheLocalWar3IsDoneWithIsWithdrawn)
{
    enum Event { kOffer, kJoin, kLeave, kComplete };
    const struct {
        const char* name;
        std::vector<Event> events;
        int withdrawnAfter;  // the event after which it is withdrawn; -1 never
    } cases[] = {
        {"left while it streams, then complete", {kOffer, kJoin, kLeave, kComplete}, 3},
        {"joined again, complete while in it, left", {kOffer, kJoin, kLeave, kJoin, kComplete, kLeave}, 5},
        {"a complete video left", {kComplete, kOffer, kJoin, kLeave}, 3},
        {"offered again after it was left", {kOffer, kJoin, kLeave, kOffer, kComplete}, -1},
        {"never joined", {kOffer, kComplete}, -1},
    };
    std::vector<std::unique_ptr<Wire>> wires;
    int32_t vid = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++vid;
        Load(testkit::SampleReplay({}), false, vid);
        const std::string withdrawal = "服务1撤下本地游戏已离开的视频vid=" + std::to_string(vid);
        for (size_t i = 0; i < c.events.size(); ++i) {
            SCOPED_TRACE(i);
            switch (c.events[i]) {
            case kOffer:
                KSW_ClearActiveVideo(1);
                KSW_AddActiveVideo(1, vid);
                break;
            case kJoin:
                wires.push_back(std::make_unique<Wire>());
                server->AdmitGame(&wires.back()->record);
                wires.back()->Send(war3::JoinRequest(static_cast<uint32_t>(vid), "Watcher"));
                PassAt(ClockNow() + 10);
                ASSERT_EQ(KSW_GetCurLocalVideoId(), vid);
                break;
            case kLeave:
                wires.back()->Send(war3::LeaveRequest());
                PassAt(ClockNow() + 10);
                ASSERT_EQ(server->InstanceCount(), 0u);
                break;
            case kComplete:
                KSW_AppendVideoDataFinished(1, vid, 1, 0);
                break;
            }
            EXPECT_EQ(CountLogged(withdrawal), static_cast<int>(i) >= c.withdrawnAfter && c.withdrawnAfter >= 0 ? 1u : 0u);
        }
    }
}

}  // namespace
}  // namespace quillbay::test
