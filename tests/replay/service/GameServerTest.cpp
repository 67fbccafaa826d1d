#include "replay/app/Exports.h"
#include "replay/app/ReplayVoiceApp.h"
#include "replay/pack/War3PackContainer.h"
#include "replay/service/War3Server.h"
#include "replay/support/HiResTimer.h"
#include "replay/support/Library.h"
#include "replay/voice/OggPlayer.h"
#include "tests/replay/common/ReplayTestSupport.h"
#include "tests/replay/common/TestService.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillbay::test {
namespace {

namespace fs = std::filesystem;

// A running library (fake clocks), a War3 service for the videos and a test
// service for the instances.
class GameServerTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_NE(KSW_Initialize(), nullptr);
        KSW_AddVideoServer(1, nullptr, 0);
        war3 = Library().app->Service(1);
    }
    void TearDown() override
    {
        server.reset();
        LibraryFixture::TearDown();
    }

    GameServer* war3 = nullptr;
    std::unique_ptr<TestServer> server = std::make_unique<TestServer>();
};

TEST_F(GameServerTest, SpeedStepsStayWithinHalfToFour)
{
    TestGameIns& first = server->Add(false);
    TestGameIns& second = server->Add(false);
    EXPECT_EQ(first.Id(), 1);
    EXPECT_EQ(second.Id(), 2);
    first.SetSpeed(3.5f);
    server->SpeedUp(0);
    EXPECT_EQ(first.Speed(), 4.0f);
    EXPECT_EQ(second.Speed(), 1.5f);
    server->SpeedUp(0);
    EXPECT_EQ(first.Speed(), 4.0f);
    EXPECT_EQ(second.Speed(), 2.0f);
    server->SpeedUp(1);  // only flag 0 acts
    EXPECT_EQ(second.Speed(), 2.0f);
    EXPECT_EQ(server->GetSpeed(0), 4.0f);
    EXPECT_EQ(server->GetSpeed(1), 1.0f);

    first.SetSpeed(1.0f);
    first.SpeedDown();
    EXPECT_EQ(first.Speed(), 0.5f);
    first.SpeedDown();
    EXPECT_EQ(first.Speed(), 0.5f);
    first.DefaultSpeed();
    EXPECT_EQ(first.Speed(), 1.0f);
}

TEST_F(GameServerTest, SpeedChangeReanchorsOnTheLastPackSent)
{
    War3PackContainer data(3, 6001);
    for (uint32_t t : {5000u, 6000u, 7000u}) {
        auto pack = PackBytes(t, {0xF7, 0x0C, 0x04, 0x00});
        data.AppendData(pack.data(), static_cast<int32_t>(pack.size()));
    }
    TestGameIns& instance = server->Add(false);
    instance.SetGameData(&data);
    time.Advance(10000);

    instance.SpeedUp();  // nothing sent yet: anchored on the first pack
    EXPECT_EQ(instance.LastStartTime(), 10000u);
    EXPECT_EQ(instance.StartPackTime(), 5000u);

    instance.SetNextPackIndex(2);
    time.Advance(500);
    instance.SpeedDown();
    EXPECT_EQ(instance.LastStartTime(), 10500u);
    EXPECT_EQ(instance.StartPackTime(), 6000u);

    instance.SetNextPackIndex(0);  // no pack before the next: the anchor pack time stays
    time.Advance(500);
    instance.SpeedUp();
    EXPECT_EQ(instance.LastStartTime(), 11000u);
    EXPECT_EQ(instance.StartPackTime(), 6000u);

    time.Advance(500);
    instance.DefaultSpeed();
    EXPECT_EQ(instance.LastStartTime(), 11500u);
    // At speed 1.0 the default changes nothing, not even the anchors.
    time.Advance(500);
    instance.DefaultSpeed();
    EXPECT_EQ(instance.LastStartTime(), 11500u);
}

TEST_F(GameServerTest, SpeedMutesTheCommentaryUnlessItRecords)
{
    SoundPackContainer commentary(5);
    TestGameIns& local = server->Add(true);
    local.SetCommentary(&commentary);
    commentary.StartPlayback();
    ASSERT_EQ(Library().player->Volume(), 100);

    local.SpeedUp();
    EXPECT_TRUE(commentary.MutedBySpeed());
    EXPECT_EQ(Library().player->Volume(), 0);
    local.SetSpeed(4.0f);
    commentary.SetMutedBySpeed(false);
    local.SpeedUp();  // at 4.0: no step, but still muted
    EXPECT_TRUE(commentary.MutedBySpeed());
    EXPECT_EQ(local.Speed(), 4.0f);

    local.DefaultSpeed();
    EXPECT_FALSE(commentary.MutedBySpeed());
    EXPECT_EQ(Library().player->Volume(), 100);

    commentary.StartRecording();
    local.SetSpeed(1.0f);
    local.SpeedUp();  // recording: the whole request is ignored
    EXPECT_EQ(local.Speed(), 1.0f);
    EXPECT_FALSE(commentary.MutedBySpeed());
    local.SetCommentary(nullptr);
}

TEST_F(GameServerTest, PauseAndContinueShiftTheAnchorByThePause)
{
    TestGameIns& first = server->Add(false);
    TestGameIns& second = server->Add(false);
    first.SetAnchors(1000, 500);
    second.SetState(kPlaying);
    server->Pause(0);  // the first instance is not playing: nothing
    EXPECT_EQ(first.State(), kCreated);
    EXPECT_EQ(second.State(), kPlaying);

    first.SetState(kPlaying);
    time.Advance(2000);
    server->Pause(0);
    EXPECT_EQ(first.State(), kPaused);
    time.Advance(700);
    server->Pause(0);  // a second pause keeps the first pause time
    time.Advance(800);
    server->Continue(0);
    EXPECT_EQ(first.State(), kPlaying);
    EXPECT_EQ(first.LastStartTime(), 1000u + 1500u);
    server->Continue(0);
    EXPECT_EQ(first.LastStartTime(), 2500u);
}

TEST_F(GameServerTest, ContainerLookupsAndActiveList)
{
    war3->CreateVideo(4, "t", 0, 0, 0);
    EXPECT_EQ(war3->CreateVideoDataEx(99, 2, 1), nullptr);
    EXPECT_EQ(war3->CreateVideoDataEx(4, 1, 0), nullptr);
    SoundPackContainer* zero = war3->CreateVideoDataEx(4, 2, 0);  // no current sound yet: a new one, id 0
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->Sign(), 0);
    SoundPackContainer* a = war3->CreateVideoDataEx(4, 2, 8);
    EXPECT_EQ(war3->CreateVideoDataEx(4, 2, 8), a);
    EXPECT_EQ(war3->FindContainer(2, 0, 4), a);
    EXPECT_EQ(war3->FindContainer(3, 0, 4), nullptr);
    EXPECT_NE(war3->FindContainer(1, 0, 4), nullptr);

    war3->AddActiveVideo(4);
    war3->AddActiveVideo(4);
    war3->AddActiveVideo(12);
    ASSERT_NE(war3->FindVideo(12), nullptr);
    EXPECT_EQ(war3->FindVideo(12)->gameData->Title(), "\xBE\xAB\xB2\xCA\xC8\xFC\xCA\xC2\xD6\xB1\xB2\xA5");
    EXPECT_TRUE(Logged("服务1添加活动视频vid=4"));
    war3->ClearActiveVideo();
    EXPECT_TRUE(Logged("服务1清除活动视频列表"));
}

TEST_F(GameServerTest, FreeingAnInstanceBoundToAVideoDumpsTheCommentary)
{
    War3PackContainer data(3, 6001);
    SoundPackContainer* outgoing = Library().app->OutgoingCommentary();
    outgoing->StartRecording();
    const uint8_t audio[] = {1, 2};
    outgoing->WriteSoundPack(10, audio, 2, SoundPackContainer::kAudio);

    TestGameIns& unbound = server->Add(true);
    server->Free(unbound.Id());
    EXPECT_FALSE(fs::exists(folder + "vDump"));

    TestGameIns& bound = server->Add(true);
    bound.SetGameData(&data);
    time.tick = 777;
    server->Free(bound.Id());
    EXPECT_TRUE(fs::exists(folder + "vDump/1_0__777.vsf"));
}

}  // namespace
}  // namespace quillbay::test
