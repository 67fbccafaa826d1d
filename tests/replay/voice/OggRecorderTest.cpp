/*
 * Feeds scripted PCM to the recorder and checks the Ogg Vorbis stream that comes out. Sound enters
 * a scripted capture device, which hands it over in buffers of 4,096 bytes, and a capture thread
 * passes these to the encoder. The result is read back from the header a start returns, from the
 * header and record files, and from the packs a commentary container cuts. Capture runs on its own
 * thread, so tests pace the feeding or wait for a condition before they look at counters. Checks
 * that need ogginfo or oggdec come last and are skipped where the tool is absent.
 */
#include "replay/VoiceTool/OggRecorder.h"
#include "replay/app/Exports.h"
#include "replay/pack/SoundPackContainer.h"
#include "replay/support/Bytes.h"
#include "replay/support/Library.h"
#include "replay/voice/VoiceTrace.h"
#include "tests/replay/voice/VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace quillbay::test {
namespace {

class OggRecorderTest : public VoiceFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the library starts, and the recorder is fetched only
        // once KSW_Initialize has succeeded. A fatal failure here keeps the test body from running
        // with a null recorder.
        VoiceFixture::SetUp();
        ASSERT_NE(KSW_Initialize(), nullptr);
        recorder = Library().recorder;
        ASSERT_NE(recorder, nullptr);
    }

    // Feeds `pcm` and waits until the capture thread has handed every
    // buffer back to the device.
    void FeedAll(const std::vector<uint8_t>& pcm)
    {
        EXPECT_TRUE(FeedPaced(*audio, pcm));
    }

    // The header-type byte of the last page in `bytes`.
    static int LastPageHeaderType(const std::vector<uint8_t>& bytes)
    {
        // Searches backwards, so the first match belongs to the last page. Starting below size - 6
        // keeps the read of byte i + 5 inside the vector: with 100 bytes the first index tried is
        // 93 and the furthest byte read is 98.
        for (size_t i = bytes.size() >= 6 ? bytes.size() - 6 : 0; i-- > 0;) {
            if (bytes[i] == 'O' && bytes[i + 1] == 'g' && bytes[i + 2] == 'g' && bytes[i + 3] == 'S') return bytes[i + 5];
        }
        return -1;
    }

    // The file of the header pages followed by the file of the audio pages.
    std::string JoinedStream()
    {
        // A Vorbis decoder needs the header packets before any audio, so the order of the two
        // files matters.
        std::vector<uint8_t> joined = ReadFileBytes(recorder->HeaderFilePath());
        const std::vector<uint8_t> audioPages = ReadFileBytes(recorder->RecordFilePath());
        joined.insert(joined.end(), audioPages.begin(), audioPages.end());
        const std::string path = folder + "joined.ogg";
        WriteFileBytes(path, joined);
        return path;
    }

    // The frames oggdec decodes from `path` (-1 when it fails).
    long DecodedFrames(const std::string& path, int channels)
    {
        const std::string raw = folder + "decoded.raw";
        if (RunCommand("oggdec -Q -R -o '" + raw + "' '" + path + "' 2>&1").status != 0) return -1;
        // The raw output has no file header and holds 16-bit samples, so a frame takes 2 *
        // channels bytes: 1,000 bytes of stereo are 250 frames.
        return static_cast<long>(std::filesystem::file_size(raw)) / (2 * channels);
    }

    OggRecorder* recorder = nullptr;
};

TEST_F(OggRecorderTest, StopEncodesWhatIsLeftAndEndsTheStreamInTheFileOnly)
{
    const std::vector<uint8_t> header = recorder->OggRecorderStart();
    ASSERT_FALSE(header.empty());
    EXPECT_LE(header.size(), 4096u) << "the header pages fit one capture chunk";
    EXPECT_TRUE(recorder->OggRecorderStart().empty()) << "already recording";
    EXPECT_EQ(ReadFileBytes(recorder->HeaderFilePath()), header);

    // 1,000 bytes lie in the device's buffer; the stop hands them back.
    FeedAll(Chirp(2, 11025, 250));
    EXPECT_EQ(recorder->PcmFill(), 0u);
    EXPECT_EQ(recorder->OggRecorderStop(), 0);
    // The first stop ended the recording and returned 0; this one finds nothing running and
    // returns 1.
    EXPECT_EQ(recorder->OggRecorderStop(), 1);
    EXPECT_TRUE(recorder->TakeEncodedOutput().empty()) << "room voice drops the final pages";
    const std::vector<uint8_t> record = ReadFileBytes(recorder->RecordFilePath());
    // Byte 5 of an Ogg page header holds flags, of which 4 marks the last page of a logical
    // stream.
    EXPECT_EQ(LastPageHeaderType(record) & 4, 4) << "the record file ends with the end-of-stream page";

    if (!HaveTool("oggdec")) GTEST_SKIP() << "oggdec is not installed";
    // The position stored in the last page tells a decoder where to cut the padding of the final
    // block, so an exact 250 checks that value too.
    EXPECT_EQ(DecodedFrames(JoinedStream(), 2), 250);
}

TEST_F(OggRecorderTest, RecordingIsAValidStreamForTheReferenceTools)
{
    recorder->OggRecorderStart();
    // 33,152 frames are 132,608 bytes: 32 whole buffers and 1,536 bytes over, so the stop has a
    // partly filled buffer to encode.
    const int32_t frames = 3 * 11025 + 77;
    FeedAll(Chirp(2, 11025, frames));
    recorder->OggRecorderStop();
    const std::string path = JoinedStream();

    if (!HaveTool("ogginfo")) GTEST_SKIP() << "ogginfo is not installed";
    const CommandResult info = RunCommand("ogginfo '" + path + "' 2>&1");
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("ENCODER=VoiceTool"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Channels: 2"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Rate: 11025"), std::string::npos) << info.output;

    if (!HaveTool("oggdec")) GTEST_SKIP() << "oggdec is not installed";
    EXPECT_EQ(DecodedFrames(path, 2), frames) << "every frame fed comes out";
}

TEST_F(OggRecorderTest, CommentaryPacksCarryTheWholeStreamUpToItsLastWords)
{
    SoundPackContainer commentary(0);
    commentary.StartRecording();
    const std::vector<uint8_t> pcm = Chirp(2, 11025, 2 * 11025);
    // A part is 32,768 bytes, or eight capture buffers. The 88,200 bytes of two seconds make three
    // rounds, the last with 22,664 bytes.
    const size_t part = 8 * 4096;
    uint32_t lastCutClock = 0;
    for (size_t at = 0; at < pcm.size(); at += part) {
        FeedAll(std::vector<uint8_t>(pcm.begin() + static_cast<long>(at),
                                     pcm.begin() + static_cast<long>(std::min(pcm.size(), at + part))));
        time.Advance(100);
        // 44 bytes are about one millisecond at 44,100 bytes a second, so the rounds get the
        // clocks 1000, 1744 and 2489.
        const uint32_t clock = static_cast<uint32_t>(at / 44 + 1000);
        const uint32_t before = commentary.StoredCount();
        commentary.CollectAudio(clock);
        // A grown count shows that this call cut a pack. Its clock is kept because the pack of the
        // last words must carry the same time.
        if (commentary.StoredCount() > before) lastCutClock = clock;
    }
    commentary.StopRecording(/*keepLastWords=*/true);

    std::vector<uint8_t> stream;
    std::vector<uint8_t> buffer(65541);
    uint32_t lastTime = 0;
    int packs = 0;
    // A length of 0 ends the loop. In each pack the time starts at byte 2, the command is byte 6
    // and the payload runs from byte 7 up to the length.
    while (int32_t length = commentary.TakeNextPack(buffer.data())) {
        const uint8_t cmd = buffer[6];
        EXPECT_EQ(cmd, packs == 0 ? SoundPackContainer::kHead : SoundPackContainer::kAudio);
        lastTime = ReadU32(buffer.data() + 2);
        stream.insert(stream.end(), buffer.begin() + 7, buffer.begin() + length);
        ++packs;
    }
    EXPECT_GE(packs, 3);
    EXPECT_EQ(lastTime, lastCutClock) << "the last words are timed at the previous cut";

    std::vector<uint8_t> files = ReadFileBytes(recorder->HeaderFilePath());
    const std::vector<uint8_t> record = ReadFileBytes(recorder->RecordFilePath());
    files.insert(files.end(), record.begin(), record.end());
    // Joined in order, the payloads must equal the two files byte for byte, including the final
    // pages that the stop produced.
    EXPECT_EQ(stream, files);
    EXPECT_EQ(LastPageHeaderType(stream) & 4, 4);

    if (!HaveTool("ogginfo")) GTEST_SKIP() << "ogginfo is not installed";
    const std::string path = folder + "packed.ogg";
    WriteFileBytes(path, stream);
    const CommandResult info = RunCommand("ogginfo '" + path + "' 2>&1");
    EXPECT_EQ(info.status, 0) << info.output;
}

TEST_F(OggRecorderTest, EveryBufferComesBackAfterManyStartsAndStops)
{
    // 6,000 bytes fill one buffer and leave 1,904 bytes in the next, so each stop has a partly
    // filled buffer to get back. Losing one per cycle would use up the device's eight long before
    // the twentieth cycle.
    const std::vector<uint8_t> pcm = Chirp(2, 11025, 1500);
    for (int cycle = 0; cycle < 20; ++cycle) {
        ASSERT_FALSE(recorder->OggRecorderStart().empty()) << cycle;
        audio->Feed(pcm.data(), static_cast<uint32_t>(pcm.size()));
        ASSERT_EQ(recorder->OggRecorderStop(), 0);
    }
    EXPECT_TRUE(WaitFor([&] { return audio->QueuedInputBuffers() == OggRecorder::kBufferCount; }));
    EXPECT_EQ(audio->DroppedInputBytes(), 0u);
}

TEST_F(OggRecorderTest, CaptureNeverWaitsForTheEncoderWhenAllBuffersAreOut)
{
    // A recorder of its own whose capture thread waits for the test.
    auto device = std::make_shared<platform::audio::ScriptedAudio>();
    // The gate lives outside the inner scope because the capture thread holds references to it;
    // the recorder declared inside is destroyed first.
    std::mutex gateLock;
    std::condition_variable gateChanged;
    bool open = false;
    auto gated = [&](std::thread& thread, std::function<void()> body) {
        // `body` is captured by copy: the parameter ends when this lambda returns, while the
        // thread may still be waiting at the gate.
        thread = std::thread([&, body] {
            std::unique_lock guard(gateLock);
            gateChanged.wait(guard, [&] { return open; });
            guard.unlock();
            body();
        });
        return true;
    };
    {
        OggRecorder gatedRecorder(device, gated);
        ASSERT_EQ(gatedRecorder.OggRecorderInit(2, 11025, 0.1f), 0);
        gatedRecorder.OggRecorderStart();
        // 36,864 bytes are nine buffers. With the capture thread held at the gate none comes back,
        // so the device takes eight and drops the ninth.
        const std::vector<uint8_t> pcm = Chirp(2, 11025, 9 * 1024);
        EXPECT_EQ(device->Feed(pcm.data(), static_cast<uint32_t>(pcm.size())), 8u * 4096u);
        EXPECT_EQ(device->DroppedInputBytes(), 4096u);
        {
            std::lock_guard guard(gateLock);
            // Set under the lock, so the thread cannot find the flag false and then miss the
            // notification.
            open = true;
        }
        gateChanged.notify_all();
        EXPECT_TRUE(WaitFor([&] { return device->QueuedInputBuffers() == OggRecorder::kBufferCount; }));
        gatedRecorder.OggRecorderStop();
    }
    EXPECT_EQ(CountLogged("录音缓冲全部在处理中"), 1u);
}

TEST_F(OggRecorderTest, DeviceFailingMidStreamEndsTheRecordingOnceAndReopensAtTheNextStart)
{
    recorder->OggRecorderStart();
    FeedAll(Chirp(2, 11025, 3000));
    audio->FailInput("unplugged");
    ASSERT_TRUE(WaitFor([&] { return !recorder->Recording(); }));
    EXPECT_EQ(CountLogged("录音设备故障，录音结束:unplugged"), 1u);
    EXPECT_EQ(LastPageHeaderType(ReadFileBytes(recorder->RecordFilePath())) & 4, 4);
    // The failure has already ended the recording, so this stop returns 1 just as a repeated stop
    // does.
    EXPECT_EQ(recorder->OggRecorderStop(), 1);

    EXPECT_FALSE(recorder->OggRecorderStart().empty());
    EXPECT_EQ(audio->InputOpenCount(), 2u);
    EXPECT_TRUE(audio->InputRunning());
}

TEST_F(OggRecorderTest, MonoReadsOneChannelPerFrame)
{
    // A mono frame is a single 16-bit sample, so 8,000 frames are 16,000 bytes and the same number
    // of frames must be decoded.
    const std::vector<uint8_t> pcm = Chirp(1, 8000, 8000);
    const EncodedStream stream = EncodeStream(1, 8000, pcm);
    ASSERT_FALSE(stream.header.empty());
    if (!HaveTool("oggdec")) GTEST_SKIP() << "oggdec is not installed";
    std::vector<uint8_t> joined = stream.header;
    joined.insert(joined.end(), stream.audio.begin(), stream.audio.end());
    const std::string path = folder + "mono.ogg";
    WriteFileBytes(path, joined);
    EXPECT_EQ(DecodedFrames(path, 1), 8000);
}

TEST_F(OggRecorderTest, PerBufferTracesGoToTheTraceSinkAndNotToTheLog)
{
    // Guards `traces`, since trace lines can arrive from the capture thread while the test is
    // running.
    std::mutex lock;
    std::vector<std::string> traces;
    SetVoiceTraceSink([&](std::string_view line) {
        std::lock_guard guard(lock);
        traces.emplace_back(line);
    });
    recorder->OggRecorderStart();
    // 1,024 stereo frames are exactly one buffer, which gives the 4096 in the expected trace line.
    EXPECT_TRUE(FeedPaced(*audio, Chirp(2, 11025, 1024)));
    recorder->OggRecorderStop();
    // The sink refers to the local lock and vector, so it is removed before they go out of scope.
    SetVoiceTraceSink(nullptr);
    std::lock_guard guard(lock);
    EXPECT_NE(std::find(traces.begin(), traces.end(), "收到录音信息 4096"), traces.end());
    EXPECT_EQ(CountLogged("收到录音信息"), 0u);
}

TEST(OggRecorderWithoutDeviceTest, InitFailsAndStartsGiveNoHeader)
{
    // Without a device each call has to report failure through its result: 1 from the calls that
    // return a status and an empty header from the start.
    OggRecorder recorder;
    EXPECT_EQ(recorder.OggRecorderInit(2, 11025, 0.1f), 1);
    EXPECT_TRUE(recorder.OggRecorderStart().empty());
    EXPECT_EQ(recorder.OggRecorderStop(), 1);
    EXPECT_EQ(recorder.OggSoundEncode(nullptr, 0), 1);
}

}  // namespace
}  // namespace quillbay::test
