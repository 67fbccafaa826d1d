/*
 * Checks how a stream player turns Ogg Vorbis pages into 4,096-byte PCM blocks on an output
 * device. A test encodes a signal, opens a player on the header pages, restarts its output and
 * then feeds audio pages; the scripted device records the blocks or is told to stall, fail or
 * refuse to open. Sample conversion and volume are also checked directly, without a stream.
 * Decoded sound is compared by correlation because Vorbis is lossy, while block counts and sizes
 * are checked as numbers.
 */
#include "replay/app/Exports.h"
#include "replay/voice/OggStreamPlayer.h"
#include "tests/replay/voice/VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace quillbay::test {
namespace {

using platform::audio::PcmFormat;
using platform::audio::ScriptedAudio;

class OggStreamPlayerTest : public VoiceFixture {
protected:
    void SetUp() override
    {
        VoiceFixture::SetUp();
        ASSERT_NE(KSW_Initialize(), nullptr);
    }

    // Opens a decoder on `stream` with its output running.
    std::unique_ptr<OggStreamPlayer> Open(const EncodedStream& stream)
    {
        // The player keeps working with the fixture's device through this pointer, so it must not
        // outlive the fixture.
        auto decoder = std::make_unique<OggStreamPlayer>(&device);
        EXPECT_EQ(decoder->OpenStream(static_cast<uint32_t>(stream.header.size()), stream.header.data()), 0);
        decoder->RestartOutput();
        return decoder;
    }

    // Drops the result of DecodeData; callers judge by what the device played or what was logged.
    static void Decode(OggStreamPlayer& decoder, const std::vector<uint8_t>& bytes)
    {
        decoder.DecodeData(static_cast<uint32_t>(bytes.size()), bytes.data());
    }

    // The same pages under another serial number, their checksums renewed.
    static std::vector<uint8_t> WithSerial(const std::vector<uint8_t>& pages, uint32_t serial)
    {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(pages.size()));
        std::memcpy(buffer, pages.data(), pages.size());
        ogg_sync_wrote(&sync, static_cast<long>(pages.size()));
        std::vector<uint8_t> out;
        ogg_page page;
        // Each turn yields one whole page whose pointers lead into the sync buffer, so the header
        // is changed in place and copied out before the next call.
        while (ogg_sync_pageout(&sync, &page) == 1) {
            // The serial number takes bytes 14 to 17, lowest byte first: 12345 is 0x3039 and is
            // written as 39 30 00 00.
            for (int i = 0; i < 4; ++i) page.header[14 + i] = static_cast<unsigned char>(serial >> (8 * i));
            // The checksum covers the header as well. Left as it was, the pages would be dropped
            // as corrupt and not be seen as another stream's.
            ogg_page_checksum_set(&page);
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
        ogg_sync_clear(&sync);
        return out;
    }

    static std::vector<int16_t> Samples(const std::vector<uint8_t>& pcm)
    {
        std::vector<int16_t> samples;
        // Joins little-endian pairs: 34 12 becomes 0x1234, and FF FF becomes -1 through the cast.
        // An odd last byte is left out.
        for (size_t i = 0; i + 1 < pcm.size(); i += 2) samples.push_back(static_cast<int16_t>(pcm[i] | (pcm[i + 1] << 8)));
        return samples;
    }

    // As a fixture member it is destroyed after the players a test body creates, which point to
    // it.
    ScriptedAudio device;
};

TEST(OggStreamPlayerSamplesTest, SamplesRoundToSixteenBitsAndClip)
{
    const float left[] = {1.0f, -1.0f, 1.5f, -1.5f, 0.5f};
    const float* channels[] = {left};
    int16_t out[5] = {};
    EXPECT_TRUE(OggStreamPlayer::ConvertSamples(channels, 1, 5, out));
    // Full scale is 32767 on both sides: 0.5 gives 16383.5, rounded up to 16384. 1.5 and -1.5 fall
    // outside the 16-bit range and stop at its two ends, which makes the call return true.
    EXPECT_EQ(std::vector<int16_t>(out, out + 5), (std::vector<int16_t>{32767, -32767, 32767, -32768, 16384}));
    EXPECT_FALSE(OggStreamPlayer::ConvertSamples(channels, 1, 2, out)) << "1.0 and -1.0 are not clipped";

    const float right[] = {0.25f, 0.0f};
    const float* stereo[] = {left, right};
    EXPECT_FALSE(OggStreamPlayer::ConvertSamples(stereo, 2, 2, out));
    // The inputs are one array per channel, and the output alternates left and right; 0.25 gives
    // 8191.75, which rounds to 8192.
    EXPECT_EQ(std::vector<int16_t>(out, out + 4), (std::vector<int16_t>{32767, 8192, -32767, 0})) << "interleaved";
}

TEST(OggStreamPlayerSamplesTest, VolumeSetsTheGain)
{
    // A null device is enough here, as only the gain is set and read and no stream is opened.
    OggStreamPlayer decoder(nullptr);
    struct Case {
        int32_t volume;
        int32_t stored;
        int16_t ten;
    };
    // The volume is clamped to 0 to 100, so 150 acts as 100 and -5 as 0. The gain is not linear:
    // at 50 a sample of 10000 becomes 2402 and not 5000, and at 1 it becomes 25. Negative samples
    // must shrink by the same amount.
    for (const Case& c : {Case{50, 50, 2402}, Case{100, 100, 10000}, Case{150, 100, 10000}, Case{0, 0, 0},
                          Case{-5, 0, 0}, Case{1, 1, 25}}) {
        decoder.SetVolume(c.volume);
        EXPECT_EQ(decoder.Volume(), c.stored) << c.volume;
        EXPECT_EQ(OggStreamPlayer::Scale(10000, decoder.Gain()), c.ten) << c.volume;
        EXPECT_EQ(OggStreamPlayer::Scale(-10000, decoder.Gain()), -c.ten) << c.volume;
    }
}

TEST_F(OggStreamPlayerTest, DecodesTheStreamIntoFullBlocksInItsOwnFormat)
{
    const std::vector<uint8_t> pcm = Chirp(2, 11025, 2 * 11025);
    const EncodedStream stream = EncodeStream(2, 11025, pcm);
    auto decoder = Open(stream);
    ASSERT_EQ(device.OpenedFormats(), (std::vector<PcmFormat>{{2, 11025}}));
    EXPECT_TRUE(Logged("ENCODER=VoiceTool"));
    EXPECT_TRUE(Logged("Bitstream is 2 channel, 11025Hz"));

    // Split anywhere, even inside a page: the next call completes it.
    const size_t cut = stream.audio.size() / 3 + 17;
    Decode(*decoder, std::vector<uint8_t>(stream.audio.begin(), stream.audio.begin() + static_cast<long>(cut)));
    Decode(*decoder, std::vector<uint8_t>(stream.audio.begin() + static_cast<long>(cut), stream.audio.end()));

    const auto played = device.Played();
    // 22,050 stereo frames are 88,200 bytes, or 21 full blocks and a part, so 20 leaves a little
    // room.
    ASSERT_GE(played.size(), 20u);
    for (const auto& block : played) {
        EXPECT_EQ(block.bytes.size(), 4096u);
        EXPECT_EQ(block.format, (PcmFormat{2, 11025}));
    }
    const std::vector<int16_t> out = PlayedSamples(played);
    EXPECT_GE(Correlation(out, Samples(pcm), out.size()), 0.95);
    // The copy must hold as many blocks as were played; a player that wrote only some of them
    // would give a smaller quotient.
    EXPECT_EQ(ReadFileBytes(folder + "decoder.pcm").size() / 4096, played.size()) << "the PCM copy";
}

TEST_F(OggStreamPlayerTest, OnlyTheNewestDecoderWritesThePcmCopy)
{
    const EncodedStream stream = EncodeStream(2, 11025, Chirp(2, 11025, 11025));
    auto older = Open(stream);
    OggStreamPlayer newer(&device);  // truncates "decoder.pcm"
    Decode(*older, stream.audio);
    // The older player goes on playing after losing the file: one second is 44,100 bytes, about
    // ten blocks.
    EXPECT_GT(device.Played().size(), 5u);
    EXPECT_TRUE(ReadFileBytes(folder + "decoder.pcm").empty());
}

TEST_F(OggStreamPlayerTest, VolumeFiftyPlaysQuieterAndZeroQueuesNothing)
{
    const EncodedStream stream = EncodeStream(2, 11025, Chirp(2, 11025, 4096));
    auto decoder = Open(stream);
    // 2,048 samples are 4,096 bytes, exactly one block. Left samples are positive and right ones
    // negative, so the gain is checked on both signs.
    std::vector<int16_t> pcm(2048, 10000);
    for (size_t i = 1; i < pcm.size(); i += 2) pcm[i] = -10000;
    decoder->SetVolume(50);
    EXPECT_EQ(decoder->WritePcm(pcm.data(), 4096), 0);
    const auto played = PlayedSamples(device.Played());
    ASSERT_EQ(played.size(), 2048u);
    EXPECT_EQ(played[0], 2402);
    EXPECT_EQ(played[1], -2402);

    decoder->SetVolume(0);
    std::vector<int16_t> more(2048, 10000);
    decoder->WritePcm(more.data(), 4096);
    // Still the one block from before: at volume 0 the second write adds nothing to the output.
    EXPECT_EQ(device.Played().size(), 1u);
    EXPECT_EQ(decoder->WritePcm(nullptr, 4), 254);
}

TEST_F(OggStreamPlayerTest, CorruptAndForeignPagesAreSkipped)
{
    const EncodedStream stream = EncodeStream(2, 11025, Chirp(2, 11025, 3 * 11025));
    const EncodedStream other = EncodeStream(2, 11025, Chirp(2, 11025, 11025));
    auto decoder = Open(stream);
    std::vector<uint8_t> damaged = stream.audio;
    // One flipped bit breaks the checksum of the page around it, so that page is lost and leaves a
    // gap in the page sequence.
    damaged[damaged.size() / 2] ^= 0x40;
    // The foreign pages come first, so the player has to get past a whole other stream before it
    // meets its own audio.
    std::vector<uint8_t> mixed = WithSerial(other.audio, 12345);
    mixed.insert(mixed.end(), damaged.begin(), damaged.end());
    Decode(*decoder, mixed);
    EXPECT_TRUE(Logged("Corrupt or missing data in bitstream;  continuing..."));
    EXPECT_GT(device.Played().size(), 10u) << "the pages after the damaged one still play";
}

TEST_F(OggStreamPlayerTest, HeaderPagesAreFoundPastTheFirstChunkOrRefused)
{
    const EncodedStream stream = EncodeStream(2, 11025, Chirp(2, 11025, 4096));
    // The zeros hold no page start, so opening has to search through 5,000 bytes before it reaches
    // the first header page.
    std::vector<uint8_t> late(5000, 0);
    late.insert(late.end(), stream.header.begin(), stream.header.end());
    OggStreamPlayer found(&device);
    EXPECT_EQ(found.OpenStream(static_cast<uint32_t>(late.size()), late.data()), 0);

    // Cut before the setup packet: refused, never waiting for more.
    OggStreamPlayer cut(&device);
    EXPECT_EQ(cut.OpenStream(static_cast<uint32_t>(stream.header.size() - 200), stream.header.data()), 255);
    // A refused stream and a failed device both return 255; DeviceFailed tells them apart, and is
    // true only in the last case below.
    EXPECT_FALSE(cut.DeviceFailed());
    EXPECT_TRUE(Logged("End of file before finding all Vorbis headers!"));

    OggStreamPlayer noise(&device);
    // A run of one repeated byte cannot contain the "OggS" mark that begins a page.
    const std::vector<uint8_t> junk(300, 0x55);
    EXPECT_EQ(noise.OpenStream(300, junk.data()), 255);
    EXPECT_TRUE(Logged("Input does not appear to be an Ogg bitstream."));
    EXPECT_EQ(noise.DecodeData(300, junk.data()), 255) << "not opened";

    // Set last, since the players above need an output that can open.
    device.SetOutputUnavailable(true);
    OggStreamPlayer noDevice(&device);
    EXPECT_EQ(noDevice.OpenStream(static_cast<uint32_t>(stream.header.size()), stream.header.data()), 255);
    EXPECT_TRUE(noDevice.DeviceFailed());
    EXPECT_TRUE(Logged("waveOutOpen failed!"));
}

TEST_F(OggStreamPlayerTest, ClippedSamplesAreReported)
{
    // A full-scale square wave overshoots once encoded.
    std::vector<uint8_t> pcm;
    for (int i = 0; i < 11025; ++i) {
        // The sign changes after 20 frames: frames 0 to 19 are 32767, 20 to 39 are -32767.
        const int16_t s = (i / 20) % 2 == 0 ? 32767 : -32767;
        for (int c = 0; c < 2; ++c) {
            // Low byte first. The cast to unsigned makes the bytes of a negative sample well
            // defined: -32767 is 0x8001, stored as 01 80.
            pcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) & 0xFF));
            pcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
        }
    }
    const EncodedStream stream = EncodeStream(2, 11025, pcm);
    auto decoder = Open(stream);
    Decode(*decoder, stream.audio);
    EXPECT_GE(CountLogged("Clipping in frame "), 1u);
}

TEST_F(OggStreamPlayerTest, StalledOutputHoldsAtMostAHundredTwentyEightBlocks)
{
    // Fourteen seconds are 617,400 bytes, about 150 blocks, which is more than the queue may hold.
    const EncodedStream stream = EncodeStream(2, 11025, Chirp(2, 11025, 14 * 11025));
    device.StallOutputs(true);
    auto decoder = Open(stream);
    Decode(*decoder, stream.audio);
    EXPECT_EQ(device.QueuedOutputBlocks(), OggStreamPlayer::kMaxQueuedBlocks);
    // The number is one above the blocks queued: 128 waiting give 129, and an empty queue gives 1.
    EXPECT_EQ(decoder->NowUsedDataBufferNum(), 129);
    // Some twenty blocks find the queue full, yet the backlog is logged once and not for each of
    // them.
    EXPECT_EQ(CountLogged("声音输出积压"), 1u);
    device.StallOutputs(false);
    // Blocks that met a full queue were dropped and not put off, so exactly the queued ones play
    // after the stall.
    EXPECT_EQ(device.Played().size(), OggStreamPlayer::kMaxQueuedBlocks);
}

TEST_F(OggStreamPlayerTest, OutputFailingMidStreamIsClosedOnceAndQueuedBlocksCountAsPlayed)
{
    const EncodedStream stream = EncodeStream(2, 11025, Chirp(2, 11025, 4 * 11025));
    // Stalled outputs keep the blocks of the first half queued, so there is something left to
    // account for when the device fails.
    device.StallOutputs(true);
    auto decoder = Open(stream);
    const size_t half = stream.audio.size() / 2;
    Decode(*decoder, std::vector<uint8_t>(stream.audio.begin(), stream.audio.begin() + static_cast<long>(half)));
    EXPECT_GT(decoder->NowUsedDataBufferNum(), 5);
    device.FailOutputs();
    Decode(*decoder, std::vector<uint8_t>(stream.audio.begin() + static_cast<long>(half), stream.audio.end()));
    // Back at the value of an empty queue: blocks lost with the device no longer count as waiting.
    EXPECT_EQ(decoder->NowUsedDataBufferNum(), 1);
    // The whole second half arrives after the failure, but the fault is reported a single time.
    EXPECT_EQ(CountLogged("声音输出设备故障"), 1u);
    EXPECT_EQ(device.OpenOutputs(), 0u);
}

}  // namespace
}  // namespace quillbay::test
