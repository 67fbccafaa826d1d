#include "replay/app/Exports.h"
#include "replay/app/ReplayVoiceApp.h"
#include "replay/pack/SoundPackContainer.h"
#include "replay/support/Bytes.h"
#include "replay/support/Library.h"
#include "replay/voice/OggPlayer.h"
#include "replay/voice/RoomApp.h"
#include "tests/replay/common/ReplayTestSupport.h"
#include "tests/replay/common/TestService.h"

#include <gtest/gtest.h>

namespace quillbay::test {
namespace {

// The library with a War3 service, video 7 with sound container 5, and a
// local game instance that the test binds as War3 would.
class VoiceSwitchesTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_NE(KSW_Initialize(), nullptr);
        app = Library().app;
        KSW_AddVideoServer(1, nullptr, 0);
        KSW_CreateVideo(1, 7, "v", 0, 0, 0);
        KSW_CreateVideoDataEx(1, 7, 2, 5);
        video = app->Service(1)->FindVideo(7);
        server = std::make_unique<TestServer>();
        local = &server->Add(true);
    }
    void TearDown() override
    {
        {
            std::lock_guard guard(LibraryLock());
            app->BindVideo(nullptr);
            app->BindLocalInstance(nullptr);
        }
        server.reset();
        LibraryFixture::TearDown();
    }

    void BindLocal()
    {
        std::lock_guard guard(LibraryLock());
        app->BindVideo(video);
        app->BindLocalInstance(local);
    }

    // Puts one audio pack into the outgoing container while it records.
    void RecordAudioPack(uint32_t time)
    {
        const uint8_t data[] = {0x4F, 0x67};
        app->OutgoingCommentary()->WriteSoundPack(time, data, sizeof data, SoundPackContainer::kAudio);
    }

    ReplayVoiceApp* app = nullptr;
    VideoRecord* video = nullptr;
    std::unique_ptr<TestServer> server;
    TestGameIns* local = nullptr;
};

TEST_F(VoiceSwitchesTest, RoomRecordingSuspendsTheCommentaryAndGivesItBack)
{
    BindLocal();
    SoundPackContainer* outgoing = app->OutgoingCommentary();
    local->SetSpeed(2.0f);

    KSW_StartSoundRecord(0);
    EXPECT_TRUE(app->CommentaryRecording());
    EXPECT_EQ(local->Outgoing(), outgoing);
    EXPECT_TRUE(outgoing->Recording());
    EXPECT_EQ(local->Speed(), 1.0f);
    KSW_StartSoundRecord(0);  // already on: nothing changes
    EXPECT_EQ(local->Outgoing(), outgoing);

    local->SetSpeed(2.0f);
    KSW_StartSoundRecord(1);
    EXPECT_TRUE(app->RoomRecording());
    EXPECT_TRUE(app->CommentaryRecording());  // switch stays on, its work suspended
    EXPECT_EQ(local->Outgoing(), nullptr);
    EXPECT_TRUE(Library().roomApp->Recording());
    EXPECT_TRUE(outgoing->Recording());  // the room voice records into the same container

    KSW_StopSoundRecord(1);
    EXPECT_FALSE(app->RoomRecording());
    EXPECT_FALSE(Library().roomApp->Recording());
    EXPECT_EQ(local->Outgoing(), outgoing);
    EXPECT_EQ(local->Speed(), 1.0f);
    EXPECT_TRUE(outgoing->Recording());

    KSW_StopSoundRecord(0);
    EXPECT_FALSE(outgoing->Recording());
    EXPECT_EQ(local->Outgoing(), nullptr);
}

TEST_F(VoiceSwitchesTest, PlaybackSwitchesExcludeEachOther)
{
    BindLocal();
    SoundPackContainer* commentary = video->currentSound;
    OggPlayer* player = Library().player;

    KSW_StopSoundPlay(1);  // room playback off: nothing, even with commentary playback on
    KSW_StartSoundPlay(0);
    EXPECT_TRUE(commentary->Playing());
    EXPECT_EQ(player->Volume(), 100);
    KSW_StopSoundPlay(1);
    EXPECT_TRUE(commentary->Playing());

    KSW_StartSoundPlay(1);
    EXPECT_FALSE(commentary->Playing());
    EXPECT_TRUE(Library().roomApp->Playing());
    EXPECT_TRUE(Library().roomApp->Incoming()->Playing());
    KSW_StopSoundPlay(1);
    EXPECT_TRUE(commentary->Playing());
    EXPECT_FALSE(Library().roomApp->Playing());

    KSW_StartSoundPlay(1);
    KSW_StopSoundPlay(0);
    EXPECT_FALSE(commentary->Playing());
    EXPECT_TRUE(Library().roomApp->Incoming()->Playing());
}

TEST_F(VoiceSwitchesTest, RoomVoiceArrivesOnlyWhilePlaybackIsOn)
{
    auto pack = PackBytes(10, {SoundPackContainer::kAudio, 1, 2});
    // Parsed packs, not stored ones: the room worker may already have played
    // and trimmed a pack that arrived.
    KSW_AppendSoundData_Room(pack.data(), static_cast<int32_t>(pack.size()), 0);
    EXPECT_EQ(Library().roomApp->Incoming()->ParsedCount(), 0u);
    // The call's own lines; the library's threads may log between them.
    std::vector<std::string> messages;
    for (const std::string& message : Messages()) {
        if (message.rfind("AppendSoundData_Room", 0) == 0) messages.push_back(message);
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages.front().rfind("AppendSoundData_Room interface buf=", 0), 0u);
    EXPECT_EQ(messages.back().rfind("AppendSoundData_Room begin buf=", 0), 0u);

    KSW_StartSoundPlay(1);
    KSW_AppendSoundData_Room(pack.data(), static_cast<int32_t>(pack.size()), 0);
    EXPECT_EQ(Library().roomApp->Incoming()->ParsedCount(), 1u);
}

TEST_F(VoiceSwitchesTest, RoomRecordingHandsOutPacksByKind)
{
    uint8_t buffer[65541];
    int32_t length = -1;
    EXPECT_EQ(KSW_GetSoundData_Room(buffer, &length), 0);
    EXPECT_EQ(length, 0);

    KSW_StartSoundRecord(1);
    const uint8_t header[] = {1};
    app->OutgoingCommentary()->WriteSoundPack(0, header, 1, SoundPackContainer::kHead);
    RecordAudioPack(100);
    app->OutgoingCommentary()->WriteSoundPack(150, header, 1, SoundPackContainer::kCoord);
    EXPECT_EQ(KSW_GetSoundData_Room(buffer, &length), 1);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(KSW_GetSoundData_Room(buffer, &length), 2);
    EXPECT_EQ(ReadU32(buffer + 2), 100u);
    EXPECT_EQ(KSW_GetSoundData_Room(buffer, &length), 0);
    EXPECT_EQ(length, 8);  // a coordinate pack: taken, kind 0
    EXPECT_EQ(KSW_GetSoundData_Room(buffer, &length), 0);
    EXPECT_EQ(length, 0);
}

TEST_F(VoiceSwitchesTest, CommentaryUploadEndsOnlyWhenEveryPackIsOut)
{
    uint8_t buffer[65541];
    int32_t type = -1, vid = -1, ex = -1, length = -1;
    EXPECT_EQ(KSW_GetVideoData(1, &type, &vid, &ex, buffer, &length), 0);
    EXPECT_EQ(length, 0);

    BindLocal();
    KSW_StartSoundRecord(0);
    RecordAudioPack(100);
    RecordAudioPack(200);
    EXPECT_EQ(KSW_GetVideoData(2, &type, &vid, &ex, buffer, &length), 0);
    EXPECT_EQ(length, 9);
    EXPECT_EQ((std::vector<int32_t>{type, vid, ex}), (std::vector<int32_t>{1, 7, 0}));
    EXPECT_EQ(KSW_GetVideoData(2, &type, &vid, &ex, buffer, &length), 0);  // not complete yet
    EXPECT_EQ(length, 9);
    EXPECT_EQ(KSW_GetVideoData(2, &type, &vid, &ex, buffer, &length), 0);
    EXPECT_EQ(length, 0);

    RecordAudioPack(300);
    {
        // War3 leaves: the commentary is complete, its last pack still waiting.
        std::lock_guard guard(LibraryLock());
        app->BindVideo(nullptr);
        app->BindLocalInstance(nullptr);
    }
    EXPECT_FALSE(app->OutgoingCommentary()->Recording());
    type = vid = ex = -1;
    EXPECT_EQ(KSW_GetVideoData(2, &type, &vid, &ex, buffer, &length), 0);
    EXPECT_EQ(length, 9);
    EXPECT_EQ((std::vector<int32_t>{type, vid, ex}), (std::vector<int32_t>{-1, -1, -1}));
    EXPECT_EQ(KSW_GetVideoData(2, &type, &vid, &ex, buffer, &length), 1);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(Logged("获取数据完毕:vType=2,videoId=0,exDataId=0"));
}

}  // namespace
}  // namespace quillbay::test
