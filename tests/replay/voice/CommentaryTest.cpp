#include "replay/VoiceTool/OggRecorder.h"
#include "replay/app/Exports.h"
#include "replay/app/ReplayVoiceApp.h"
#include "replay/pack/SoundPackContainer.h"
#include "replay/support/Bytes.h"
#include "replay/support/Library.h"
#include "tests/replay/common/TestService.h"
#include "tests/replay/voice/VoiceTestSupport.h"

#include <gtest/gtest.h>

namespace quillbay::test {
namespace {

// Commentary over a video the local game instance plays, recorded through
// the voice switches as the client does.
class CommentaryTest : public VoiceFixture {
protected:
    void SetUp() override
    {
        VoiceFixture::SetUp();
        ASSERT_NE(KSW_Initialize(), nullptr);
        app = Library().app;
        KSW_AddVideoServer(1, nullptr, 0);
        KSW_CreateVideo(1, 7, "v", 0, 0, 0);
        server = std::make_unique<TestServer>();
        TestGameIns* local = &server->Add(true);
        std::lock_guard guard(LibraryLock());
        app->BindVideo(app->Service(1)->FindVideo(7));
        app->BindLocalInstance(local);
    }
    void TearDown() override
    {
        {
            std::lock_guard guard(LibraryLock());
            app->BindVideo(nullptr);
            app->BindLocalInstance(nullptr);
        }
        server.reset();
        VoiceFixture::TearDown();
    }

    // The packs of the outgoing container still to be uploaded: {cmd, time, data}.
    struct Pack {
        uint8_t cmd;
        uint32_t time;
        std::vector<uint8_t> data;
    };
    std::vector<Pack> Upload()
    {
        std::vector<Pack> packs;
        std::vector<uint8_t> buffer(65541);
        int32_t gameType = 0;
        int32_t vid = 0;
        int32_t exDataId = -1;
        int32_t length = 0;
        while (KSW_GetVideoData(2, &gameType, &vid, &exDataId, buffer.data(), &length) == 0 && length > 0) {
            packs.push_back(Pack{buffer[6], ReadU32(buffer.data() + 2),
                                 std::vector<uint8_t>(buffer.begin() + 7, buffer.begin() + length)});
        }
        return packs;
    }

    ReplayVoiceApp* app = nullptr;
    std::unique_ptr<TestServer> server;
};

TEST_F(CommentaryTest, StoppingTheCommentaryUploadsItsLastWordsButRoomVoiceDropsThem)
{
    SoundPackContainer* outgoing = app->OutgoingCommentary();
    KSW_StartSoundRecord(0);
    ASSERT_TRUE(FeedPaced(*audio, Chirp(2, 11025, 2 * 11025)));
    outgoing->CollectAudio(700);
    KSW_StopSoundRecord(0);

    const std::vector<Pack> packs = Upload();
    ASSERT_GE(packs.size(), 2u);
    EXPECT_EQ(packs.front().cmd, SoundPackContainer::kHead);
    EXPECT_EQ(packs.back().cmd, SoundPackContainer::kAudio);
    EXPECT_EQ(packs.back().time, 700u) << "timed at the previous cut's clock";
    std::vector<uint8_t> stream;
    for (const Pack& pack : packs) stream.insert(stream.end(), pack.data.begin(), pack.data.end());
    std::vector<uint8_t> files = ReadFileBytes(Library().recorder->HeaderFilePath());
    const std::vector<uint8_t> record = ReadFileBytes(Library().recorder->RecordFilePath());
    files.insert(files.end(), record.begin(), record.end());
    EXPECT_EQ(stream, files) << "nothing of the recording is missing from the upload";

    // Room voice on the same container keeps its own rule: the pages left at
    // the stop are dropped, so a short talk sends its head pack alone.
    KSW_StartSoundRecord(1);
    // Less than one page of audio: nothing is cut before the stop.
    ASSERT_TRUE(FeedPaced(*audio, Chirp(2, 11025, 2000)));
    KSW_StopSoundRecord(1);
    const std::vector<Pack> room = Upload();
    ASSERT_FALSE(room.empty());
    EXPECT_EQ(room.front().cmd, SoundPackContainer::kHead);
    EXPECT_EQ(room.size(), 1u) << "the final pages of room voice never reach a pack";
}

}  // namespace
}  // namespace quillbay::test
