/*
 * Runs room voice through the exported calls, from captured sound to outgoing packs, across a
 * relay that plays the part of the client, and on to the speaker. Packs are cut, applied and freed
 * by workers, so tests poll for a state instead of expecting it right after a call. Start and stop
 * calls steer recording and playback, and KSW_Destroy has to end the workers promptly even with
 * stalled devices or no sound card. A test that wants another audio system or a stalled device
 * sets this up before it initializes the library.
 */
#include "platform/audio/NullAudioSystem.h"
#include "platform/audio/PortAudioSystem.h"
#include "replay/app/Exports.h"
#include "replay/app/LibraryConfig.h"
#include "replay/app/ReplayVoiceApp.h"
#include "replay/pack/SoundPackContainer.h"
#include "replay/support/Bytes.h"
#include "replay/support/Library.h"
#include "replay/voice/OggPlayer.h"
#include "replay/voice/RoomApp.h"
#include "tests/replay/voice/VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace quillbay::test {
namespace {

using Clock = std::chrono::steady_clock;

class RoomVoiceTest : public VoiceFixture {
protected:
    // Kept out of SetUp because some tests change the configuration first and one starts the
    // library several times.
    void Init() { ASSERT_NE(KSW_Initialize(), nullptr); }

    // Takes every outgoing room pack there is now and hands it to the
    // incoming side, as the client would over the room link.
    void Relay(std::vector<std::pair<int32_t, uint32_t>>& kinds)
    {
        std::vector<uint8_t> buffer(65541);
        int32_t length = 0;
        for (;;) {
            const int32_t kind = KSW_GetSoundData_Room(buffer.data(), &length);
            // A length of 0 means that no pack is waiting, whatever kind was returned. The kinds
            // taken so far stay in the list, so repeated calls build one sequence.
            if (length == 0) return;
            kinds.emplace_back(kind, ReadU32(buffer.data() + 2));
            KSW_AppendSoundData_Room(buffer.data(), length, 0);
        }
    }

    // The stream's head pack, stamped at time 0: a room voice's first pack.
    static std::vector<uint8_t> HeadPack(const EncodedStream& stream)
    {
        // The payload is the command byte followed by the header pages; PackBytes puts the time
        // and the rest of the framing around it.
        std::vector<uint8_t> payload{SoundPackContainer::kHead};
        payload.insert(payload.end(), stream.header.begin(), stream.header.end());
        return PackBytes(0, payload);
    }

    static std::vector<int16_t> Samples(const std::vector<uint8_t>& pcm)
    {
        std::vector<int16_t> samples;
        for (size_t i = 0; i + 1 < pcm.size(); i += 2) samples.push_back(static_cast<int16_t>(pcm[i] | (pcm[i + 1] << 8)));
        return samples;
    }
};

TEST_F(RoomVoiceTest, RoundTripFromMicrophoneToSpeaker)
{
    Init();
    KSW_StartSoundRecord(1);
    KSW_StartSoundPlay(1);
    const std::vector<uint8_t> chirp = Chirp(2, 11025, 4 * 11025);
    ASSERT_TRUE(FeedPaced(*audio, chirp));

    std::vector<std::pair<int32_t, uint32_t>> kinds;
    // 88,200 / 4,096 gives 21 blocks. Four seconds were fed, so the wait does not depend on the
    // last of the sound having come through.
    const size_t wanted = 2 * 11025 * 4 / 4096;  // two seconds of blocks
    EXPECT_TRUE(WaitFor([&] {
        // Packs appear while the test waits, so each poll has to carry the new ones across or
        // playback would run dry.
        Relay(kinds);
        return audio->Played().size() >= wanted;
    }));
    // Stops the test before kinds[0] could be read from an empty list.
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], (std::pair<int32_t, uint32_t>{1, 0})) << "the header pack comes first, at time 0";
    for (size_t i = 1; i < kinds.size(); ++i) EXPECT_EQ(kinds[i].first, 2) << i;

    const auto played = audio->Played();
    for (const auto& block : played) {
        EXPECT_EQ(block.bytes.size(), 4096u);
        EXPECT_EQ(block.format, (platform::audio::PcmFormat{2, 11025}));
    }
    const std::vector<int16_t> out = PlayedSamples(played);
    EXPECT_GE(Correlation(out, Samples(chirp), out.size()), 0.95);

    // Every pack taken and applied is freed by the worker.
    RoomApp* room = Library().roomApp;
    SoundPackContainer* outgoing = Library().app->OutgoingCommentary();
    EXPECT_TRUE(WaitFor([&] {
        // Recording is still on and may cut further packs, so relaying goes on until both
        // containers are empty at the same moment.
        Relay(kinds);
        return outgoing->StoredCount() == 0 && room->Incoming()->StoredCount() == 0;
    }));
}

TEST_F(RoomVoiceTest, PacksWithinTheWindowOfTheOldestAreAppliedTogether)
{
    Init();
    SoundPackContainer incoming(7);
    incoming.StartPlayback();
    std::vector<uint8_t> stream;
    // The oldest pack sets the time. 1100 is 100 after it and is applied in the same pass; 1300 is
    // 300 after it and has to wait.
    for (uint32_t time : {1000u, 1100u, 1300u}) {
        const std::vector<uint8_t> pack = PackBytes(time, {SoundPackContainer::kAudio, 1, 2, 3, 4});
        stream.insert(stream.end(), pack.begin(), pack.end());
    }
    incoming.AppendData(stream.data(), static_cast<int32_t>(stream.size()));
    incoming.ApplySoundPacks(0);
    EXPECT_EQ(incoming.ApplyPackIndex(), 2u);
    // Two packs of four audio bytes each; the command byte is not passed on to the player, though
    // the logged size of 5 counts it.
    EXPECT_EQ(Library().player->BuffLen(7), 8u);
    EXPECT_TRUE(Logged("音频包还未到应用时机:cmd=3 index=2 size=5 nowTime=1000 packTime=1300 "));
    // With the first two applied, 1300 is the oldest pack left and sets the time itself, so this
    // pass takes it.
    incoming.ApplySoundPacks(0);
    EXPECT_EQ(incoming.ApplyPackIndex(), 3u);
    EXPECT_EQ(incoming.TrimApplied(), 3u);
    EXPECT_EQ(incoming.StoredCount(), 0u);
}

TEST_F(RoomVoiceTest, TalkingDoesNotMuteListening)
{
    Init();
    KSW_StartSoundPlay(1);
    const EncodedStream stream = EncodeStream(2, 11025, Chirp(2, 11025, 11025));
    const std::vector<uint8_t> packs = HeadPack(stream);
    KSW_AppendSoundData_Room(packs.data(), static_cast<int32_t>(packs.size()), 0);
    // The stream must be open before recording starts, or the checks below could not show that it
    // was left alone.
    ASSERT_TRUE(WaitFor([] { return Library().player->StreamOpened(0); }));

    KSW_StartSoundRecord(1);  // the first start empties the outgoing container
    EXPECT_TRUE(Library().app->OutgoingCommentary()->Recording());
    EXPECT_TRUE(Library().player->StreamOpened(0));
    EXPECT_EQ(Library().player->Signs(), (std::vector<int32_t>{0}));
}

// With nothing recorded and every pack played and freed the worker sleeps;
// voice that comes then is played and freed all the same, time after time.
TEST_F(RoomVoiceTest, VoiceArrivingAtASleepingWorkerIsPlayedAndFreed)
{
    Init();
    KSW_StartSoundPlay(1);
    RoomApp* room = Library().roomApp;
    const EncodedStream stream = EncodeStream(2, 11025, Chirp(2, 11025, 11025));
    const std::vector<uint8_t> head = HeadPack(stream);
    KSW_AppendSoundData_Room(head.data(), static_cast<int32_t>(head.size()), 0);
    // Waits until the head pack is freed as well, so that nothing is left for the worker to do
    // when the next pack comes.
    ASSERT_TRUE(WaitFor([&] { return Library().player->StreamOpened(0) && room->Incoming()->StoredCount() == 0; }));

    for (const uint32_t time : {500u, 2000u}) {
        std::vector<uint8_t> pack = PackBytes(time, {SoundPackContainer::kAudio, 1, 2, 3, 4});
        KSW_AppendSoundData_Room(pack.data(), static_cast<int32_t>(pack.size()), 0);
        // Index 0 both times, because the pack before was freed. Each pack is alone and so sets
        // the time itself, which makes nowTime equal packTime.
        const std::string applied = "应用有效音频数据包:index=0 size=5 nowTime=" + std::to_string(time) +
                                    " packTime=" + std::to_string(time);
        EXPECT_TRUE(WaitFor([&] { return Logged(applied) && room->Incoming()->StoredCount() == 0; })) << time;
    }
}

TEST_F(RoomVoiceTest, DestroyWakesTheWorkersInsteadOfWaitingThemOut)
{
    auto destroyTime = [this] {
        Init();
        KSW_StartSoundRecord(1);
        KSW_StartSoundPlay(1);
        // Only the destroy is timed; starting the library and the voice is left out.
        const auto start = Clock::now();
        KSW_Destroy();
        return Clock::now() - start;
    };
    // The best of a few runs, so that a busy machine does not decide.
    auto best = destroyTime();
    for (int i = 0; i < 2; ++i) best = std::min(best, destroyTime());
    EXPECT_LT(best, std::chrono::milliseconds(100));

    // Set before Init, so the library meets stalled devices from its start and has to shut down
    // with sound still waiting in them.
    audio->StallInput(true);
    audio->StallOutputs(true);
    Init();
    KSW_StartSoundRecord(1);
    KSW_StartSoundPlay(1);
    const std::vector<uint8_t> chirp = Chirp(2, 11025, 11025);
    audio->Feed(chirp.data(), static_cast<uint32_t>(chirp.size()));
    const auto start = Clock::now();
    KSW_Destroy();
    EXPECT_LE(Clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(RoomVoiceTest, VoiceButtonsOnAMachineWithoutACard)
{
    // What the client's voice buttons do: byte 255 for room voice.
    Config().makeAudioSystem = [] { return std::make_shared<platform::audio::NullAudioSystem>(); };
    Init();
    EXPECT_TRUE(Logged("waveInOpen failed!"));
    KSW_StartSoundRecord(255);
    KSW_StartSoundPlay(255);
    // Recording and playing are states of the library and are entered even when no capture device
    // could be opened.
    EXPECT_TRUE(Library().app->RoomRecording());
    EXPECT_TRUE(Library().roomApp->Playing());
    std::vector<uint8_t> buffer(65541);
    // Any value but 0 would do: it shows that the call itself writes the length when there is no
    // pack.
    int32_t length = 77;
    EXPECT_EQ(KSW_GetSoundData_Room(buffer.data(), &length), 0);
    EXPECT_EQ(length, 0);
    KSW_StopSoundRecord(255);
    KSW_StopSoundPlay(255);
    EXPECT_FALSE(Library().app->RoomRecording());
    const auto start = Clock::now();
    KSW_Destroy();
    EXPECT_LE(Clock::now() - start, std::chrono::milliseconds(500));
}

// Sends descriptors 1 and 2 to a file while it lives.
class CapturedDescriptors {
public:
    CapturedDescriptors()
    {
        // Text buffered earlier is written out first, or it would land in the capture file.
        // Working on descriptors also catches output that bypasses the C++ streams.
        std::fflush(stdout);
        std::fflush(stderr);
        file_ = std::tmpfile();
        savedOut_ = dup(1);
        savedErr_ = dup(2);
        dup2(fileno(file_), 1);
        dup2(fileno(file_), 2);
    }
    ~CapturedDescriptors() { std::fclose(file_); }
    std::string Release()
    {
        // Flushed while the descriptors still lead to the file, so text that is only buffered is
        // captured too.
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, 1);
        dup2(savedErr_, 2);
        close(savedOut_);
        close(savedErr_);
        std::string text;
        // The duplicated descriptors share their position with this file, which therefore stands
        // at the end of the captured text.
        std::rewind(file_);
        char chunk[512];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0) text.append(chunk, n);
        return text;
    }

private:
    std::FILE* file_ = nullptr;
    int savedOut_ = -1;
    int savedErr_ = -1;
};

TEST_F(RoomVoiceTest, NothingReachesStandardOutputOrErrorOnPortAudio)
{
    Config().makeAudioSystem = [] { return std::make_shared<platform::audio::PortAudioSystem>(); };
    // Created before the library starts, so anything printed while devices are being looked up is
    // caught.
    CapturedDescriptors captured;
    KSW_Initialize();
    KSW_StartSoundRecord(1);
    KSW_StartSoundPlay(1);
    const EncodedStream stream = EncodeStream(2, 11025, Chirp(2, 11025, 11025));
    const std::vector<uint8_t> packs = HeadPack(stream);
    KSW_AppendSoundData_Room(packs.data(), static_cast<int32_t>(packs.size()), 0);
    WaitFor([] { return Library().player->StreamOpened(0); });
    KSW_StopSoundRecord(1);
    KSW_Destroy();
    // Released after the destroy, so shutdown is covered as well, and before the test reports
    // anything, so failure messages reach the real output.
    EXPECT_EQ(captured.Release(), "");
    // No card on the build machines: capture fails to open, quietly.
    EXPECT_TRUE(Logged("waveInOpen failed!"));
}

}  // namespace
}  // namespace quillbay::test
