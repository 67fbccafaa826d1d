/*
 * Checks the scripted and the null audio system through the same input and output objects. The
 * scripted one moves only when the test feeds, stalls or fails it, so its results are expected
 * right after each call. The null one keeps real time and hands buffers back on a thread of its
 * own, so its tests wait for results and read them under a lock. In both, the caller owns the
 * buffers and blocks, and a queued one has to stay alive until it is handed back or marked done.
 */
#include "platform/audio/CaptureBuffer.h"
#include "platform/audio/DefaultAudioSystem.h"
#include "platform/audio/NullAudioSystem.h"
#include "platform/audio/OutputBlock.h"
#include "platform/audio/ScriptedAudio.h"
#include "platform/audio/SoundOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <numeric>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform::audio {
namespace {

// Polls until the condition holds or five seconds have passed. The condition may run many times,
// so it must bear repetition. The steady clock keeps changes of the system time from affecting the
// limit.
bool WaitFor(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(ScriptedAudioTest, CaptureHandsBuffersBackInQueueOrderAndThePartOneAtStop)
{
    ScriptedAudio audio;
    std::vector<std::pair<int, uint32_t>> returned;  // buffer index, bytes
    std::vector<CaptureBuffer> buffers(3);
    SoundInput::Handlers handlers;
    handlers.bufferReturned = [&](CaptureBuffer& b) {
        // The index comes from the address, so this also shows that the very buffers queued come
        // back, not copies. The vector must not be resized while they are queued.
        returned.emplace_back(static_cast<int>(&b - buffers.data()), b.bytesRecorded);
    };
    std::unique_ptr<SoundInput> input = audio.OpenInput(PcmFormat{2, 11025}, handlers, nullptr);
    ASSERT_NE(input, nullptr);
    std::string error;
    EXPECT_EQ(audio.OpenInput(PcmFormat{}, handlers, &error), nullptr) << "one capture device";
    for (CaptureBuffer& b : buffers) input->AddBuffer(b);

    // Two full buffers of 4096 bytes and 100 bytes over, which leaves the third buffer partly
    // filled until the stop.
    std::vector<uint8_t> pcm(4096 * 2 + 100);
    std::iota(pcm.begin(), pcm.end(), uint8_t{0});
    EXPECT_EQ(audio.Feed(pcm.data(), 10), 0u) << "nothing is captured before the start";
    ASSERT_TRUE(input->Start());
    // All 8292 bytes are taken, but only two buffers are returned; the third waits with its 100
    // bytes for more.
    EXPECT_EQ(audio.Feed(pcm.data(), static_cast<uint32_t>(pcm.size())), pcm.size());
    EXPECT_EQ(returned, (std::vector<std::pair<int, uint32_t>>{{0, 4096}, {1, 4096}}));
    EXPECT_EQ(buffers[1].data[0], pcm[4096]);
    input->Stop();
    EXPECT_EQ(returned.back(), (std::pair<int, uint32_t>{2, 100}));
    EXPECT_EQ(audio.QueuedInputBuffers(), 0u);

    input->Start();
    EXPECT_EQ(audio.Feed(pcm.data(), 50), 0u);
    // Exactly 50: the 10 bytes offered before the first start were refused without being counted
    // as dropped.
    EXPECT_EQ(audio.DroppedInputBytes(), 50u) << "no buffer queued: the samples are dropped";
    input->AddBuffer(buffers[0]);
    input->AddBuffer(buffers[1]);
    input->Reset();
    // Three buffers from the first run and the two that Reset hands back, in the order they were
    // queued.
    EXPECT_EQ(returned.size(), 5u);
    EXPECT_EQ(returned[3].first, 0);
    EXPECT_EQ(returned[4].first, 1);
}

TEST(ScriptedAudioTest, CaptureFailureAndStall)
{
    ScriptedAudio audio;
    std::string failure;
    int returned = 0;
    CaptureBuffer buffer;
    SoundInput::Handlers handlers;
    handlers.bufferReturned = [&](CaptureBuffer&) { ++returned; };
    handlers.failed = [&](const std::string& reason) { failure = reason; };
    auto input = audio.OpenInput(PcmFormat{}, handlers, nullptr);
    input->AddBuffer(buffer);
    input->Start();
    audio.StallInput(true);
    input->Stop();
    EXPECT_EQ(returned, 0) << "a stalled device keeps its buffers";
    // Started again because the failure has to meet a running input; it calls the handler and
    // stops the device.
    input->Start();
    audio.FailInput("unplugged");
    EXPECT_EQ(failure, "unplugged");
    EXPECT_FALSE(audio.InputRunning());
    // The input is closed before the next open. With the only capture device still in use, that
    // open would fail for another reason than the one tested.
    input.reset();
    EXPECT_FALSE(audio.InputOpen());

    audio.SetInputUnavailable(true);
    std::string error;
    EXPECT_EQ(audio.OpenInput(PcmFormat{}, handlers, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(ScriptedAudioTest, OutputPlaysBlocksInOrderUnlessPausedOrStalled)
{
    ScriptedAudio audio;
    auto output = audio.OpenOutput(PcmFormat{1, 8000}, nullptr);
    ASSERT_NE(output, nullptr);
    std::vector<OutputBlock> blocks(3);
    // Each block is filled with its number, so the list of played bytes shows which block was
    // played.
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i].data.fill(static_cast<uint8_t>(i + 1));

    output->Pause();
    ASSERT_TRUE(output->Write(blocks[0]));
    // A paused output accepts the block but does not play it; Restart then plays it within the
    // call.
    EXPECT_FALSE(blocks[0].done);
    output->Restart();
    EXPECT_TRUE(blocks[0].done);
    audio.StallOutputs(true);
    output->Write(blocks[1]);
    EXPECT_EQ(audio.QueuedOutputBlocks(), 1u);
    audio.StallOutputs(false);
    EXPECT_TRUE(blocks[1].done);

    // Taken before the failure below, so it holds only the two blocks that were really played.
    const auto played = audio.Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].bytes, std::vector<uint8_t>(4096, 2));
    EXPECT_EQ(played[1].format, (PcmFormat{1, 8000}));

    audio.StallOutputs(true);
    output->Write(blocks[2]);
    audio.FailOutputs();
    EXPECT_TRUE(output->Failed());
    // Code that waits for `done` before it reuses a block would otherwise wait forever on a failed
    // device.
    EXPECT_TRUE(blocks[2].done) << "queued blocks count as played";
    EXPECT_FALSE(output->Write(blocks[0]));
}

TEST(NullAudioTest, NoCaptureDeviceAndSilentPlaybackInRealTime)
{
    NullAudioSystem audio;
    std::string error;
    EXPECT_EQ(audio.OpenInput(PcmFormat{}, {}, &error), nullptr);
    EXPECT_EQ(error, "no capture device");

    // 4,096 bytes of 8 kHz mono last 256 ms.
    auto output = audio.OpenOutput(PcmFormat{1, 8000}, nullptr);
    std::vector<OutputBlock> blocks(2);
    output->Write(blocks[0]);
    output->Write(blocks[1]);
    // Seen right after the write, far less than a block's 256 ms, so a device that finished blocks
    // at once would fail here.
    EXPECT_FALSE(blocks[0].done);
    EXPECT_TRUE(WaitFor([&] { return blocks[0].done.load(); }));
    // Ends the second block without waiting for its playing time.
    output->Reset();
    EXPECT_TRUE(blocks[1].done);

    OutputBlock paused;
    output->Pause();
    output->Write(paused);
    // Closed by hand because `paused` is declared after `output` and would be destroyed first,
    // while still queued.
    output.reset();  // closing marks what is left done
    EXPECT_TRUE(paused.done);
}

// What a null input hands back, copied on its thread.
struct ReturnedBuffers {
    // Guards `bytes`, which the device's thread fills while the test reads it.
    std::mutex lock;
    std::vector<std::vector<uint8_t>> bytes;

    SoundInput::Handlers Handlers()
    {
        SoundInput::Handlers handlers;
        // Captures `this`, so the object has to outlive the input that uses these handlers; the
        // test below declares it first for that reason.
        handlers.bufferReturned = [this](CaptureBuffer& b) {
            std::lock_guard guard(lock);
            // Copies only the recorded part, which is nothing for a buffer that comes back empty.
            bytes.emplace_back(b.data.begin(), b.data.begin() + b.bytesRecorded);
        };
        return handlers;
    }
    // Returns a copy, so the caller can go through it without holding the lock and blocking the
    // device's thread.
    std::vector<std::vector<uint8_t>> Taken()
    {
        std::lock_guard guard(lock);
        return bytes;
    }
};

TEST(NullAudioTest, InputFilePlaysOnceInRealTimeThenSilence)
{
    // The process id keeps test runs at the same time from sharing the file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("null-input-" + std::to_string(::getpid()) + ".raw");
    std::vector<uint8_t> pcm(4096 * 2 + 100);
    std::iota(pcm.begin(), pcm.end(), uint8_t{1});
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the input opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size()));

    NullAudioSystem audio(path.string());
    ReturnedBuffers returned;
    std::unique_ptr<SoundInput> input = audio.OpenInput(PcmFormat{2, 11025}, returned.Handlers(), nullptr);
    std::filesystem::remove(path);  // read at open
    ASSERT_NE(input, nullptr);
    // Buffers are not queued again, so there must be enough for the whole test. The wait below
    // needs 8292 + 4096 = 12388 bytes, which takes four full buffers, and the stop uses up one
    // more.
    std::vector<CaptureBuffer> buffers(8);
    for (CaptureBuffer& b : buffers) input->AddBuffer(b);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(input->Start());
    ASSERT_TRUE(WaitFor([&] { return !returned.Taken().empty(); }));
    input->Stop();
    ASSERT_TRUE(returned.Taken().back().empty()) << "the buffer being filled comes back empty at the stop";

    // Stopped time does not use the file up: the bytes captured, stop or
    // not, are the file once and then silence.
    input->Start();
    std::vector<uint8_t> captured;
    size_t full = 0;
    ASSERT_TRUE(WaitFor([&] {
        // The condition is run again and again, so the totals are built anew each time.
        captured.clear();
        full = 0;
        for (const std::vector<uint8_t>& b : returned.Taken()) {
            // Skips the buffer that the stop returned empty; it holds no captured time.
            if (b.empty()) continue;
            EXPECT_EQ(b.size(), 4096u);
            captured.insert(captured.end(), b.begin(), b.end());
            ++full;
        }
        return captured.size() >= pcm.size() + 4096;
    }));
    // 4,096 bytes of 16-bit stereo at 11,025 Hz play for 92.9 ms each: the
    // device never runs ahead of real time.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(92) * full);
    input->Reset();
    std::vector<uint8_t> expected = pcm;
    // Pads with zeros, which are silence, up to what was captured. The wait ensured that this is
    // longer than the file, so nothing is cut off.
    expected.resize(captured.size(), 0);
    EXPECT_EQ(captured, expected);
    // The buffers are declared after the input and would be destroyed before it, so it is closed
    // first.
    input.reset();

    std::string error;
    EXPECT_EQ(audio.OpenInput(PcmFormat{}, {}, &error), nullptr) << "the file is gone";
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
}

TEST(NullAudioTest, EnvironmentForcesTheNullDevices)
{
    // The test environment sets KORVATH_NULL_AUDIO; so does this test, for
    // runs outside it.
    const char* before = std::getenv("KORVATH_NULL_AUDIO");
    // Copied at once, because setenv and unsetenv may invalidate the text that getenv returned.
    const std::string saved = before == nullptr ? "" : before;
    setenv("KORVATH_NULL_AUDIO", "1", 1);
    auto audio = DefaultAudioSystem();
    // Put back before the checks, so a failing one cannot leave the variable changed for other
    // tests. A variable that was not set is removed, not set to an empty text.
    if (before == nullptr) {
        unsetenv("KORVATH_NULL_AUDIO");
    } else {
        setenv("KORVATH_NULL_AUDIO", saved.c_str(), 1);
    }
    std::string error;
    EXPECT_EQ(audio->OpenInput(PcmFormat{}, {}, &error), nullptr);
    // The null system's own message, which shows which system was chosen. The variable is already
    // restored here, so the choice was made inside DefaultAudioSystem.
    EXPECT_EQ(error, "no capture device");
    EXPECT_NE(audio->OpenOutput(PcmFormat{}, &error), nullptr);
}

}  // namespace
}  // namespace platform::audio
