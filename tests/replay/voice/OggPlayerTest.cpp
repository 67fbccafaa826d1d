#include "replay/app/Exports.h"
#include "replay/voice/OggPlayer.h"
#include "tests/replay/voice/VoiceTestSupport.h"

#include <gtest/gtest.h>

namespace quillbay::test {
namespace {

using platform::audio::PcmFormat;

class OggPlayerTest : public VoiceFixture {
protected:
    void SetUp() override
    {
        VoiceFixture::SetUp();
        ASSERT_NE(KSW_Initialize(), nullptr);
    }

    uint8_t PushHead(int32_t sign, const std::vector<uint8_t>& bytes)
    {
        return player.OggPlayerPushHead(sign, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    uint8_t AddData(int32_t sign, const std::vector<uint8_t>& bytes)
    {
        return player.OggPlayerAddData(sign, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    // A player of the test's own, driven tick by tick.
    OggPlayer player{audio};
};

TEST_F(OggPlayerTest, StreamTableAndRingLimits)
{
    const std::vector<uint8_t> bytes(100, 1);
    for (int32_t sign = 1; sign <= 8; ++sign) EXPECT_EQ(AddData(sign, bytes), 0) << sign;
    EXPECT_EQ(PushHead(9, bytes), 254);
    EXPECT_TRUE(Logged("Error in OggPlayerPushHead!声音流创建数量已满!sign=9 nownum=8 MAX_NUM=8"));
    EXPECT_EQ(AddData(9, bytes), 254);

    const std::vector<uint8_t> rest(65536 - 100, 2);
    EXPECT_EQ(AddData(1, rest), 0);
    EXPECT_EQ(player.BuffLen(1), 65536u) << "exactly full is taken";
    EXPECT_EQ(AddData(1, std::vector<uint8_t>(1, 3)), 253);
    EXPECT_EQ(AddData(1, std::vector<uint8_t>(1, 3)), 253);
    EXPECT_EQ(CountLogged("Error in OggPlayerAddData!声音缓冲溢出"), 1u) << "the loss is logged once";

    EXPECT_EQ(PushHead(2, std::vector<uint8_t>(20000, 4)), 255) << "longer than any header";
    EXPECT_EQ(PushHead(2, {}), 255);
    EXPECT_EQ(player.BuffLen(2), 100u);

    EXPECT_EQ(player.OggPlayerPlay(42), 255);
    EXPECT_EQ(player.OggPlayerPlay(3), 254) << "not opened";
    EXPECT_EQ(player.PlayFlags(3), 1) << "the wish to play is kept";
    EXPECT_EQ(player.OggPlayerPause(3), 0);
    EXPECT_EQ(player.OggPlayerPause(3), 255);
    EXPECT_EQ(AddData(10, bytes), 0) << "a removed stream frees its place";

    EXPECT_EQ(player.OggPlayerSetVolume(150), 0);
    EXPECT_EQ(player.Volume(), 100);
    EXPECT_TRUE(Logged("OggPlayerSetVolume volume=150"));
    player.OggPlayerSetVolume(-5);
    EXPECT_EQ(player.Volume(), 0);
}

TEST_F(OggPlayerTest, HeaderOpensTheStreamAndDropsWhatWaitedInFront)
{
    const std::vector<uint8_t> pcm = Chirp(2, 11025, 11025);
    const EncodedStream stream = EncodeStream(2, 11025, pcm);
    EXPECT_EQ(AddData(5, std::vector<uint8_t>(300, 9)), 0);
    player.OggPlayerTick();
    EXPECT_EQ(player.BuffLen(5), 300u) << "audio before any header waits";
    EXPECT_EQ(PushHead(5, stream.header), 0);
    EXPECT_EQ(AddData(5, stream.audio), 0);
    player.OggPlayerTick();
    EXPECT_TRUE(player.StreamOpened(5));
    EXPECT_EQ(player.BuffLen(5), 0u);
    EXPECT_EQ(player.PlayFlags(5), 2) << "the tick restarted the output";
    EXPECT_GT(audio->Played().size(), 5u);
    EXPECT_FALSE(Logged("Corrupt or missing data in bitstream;  continuing...")) << "the 300 bytes were dropped";
}

TEST_F(OggPlayerTest, AnotherFormatReopensTheOutputInThatFormat)
{
    const EncodedStream stereo = EncodeStream(2, 11025, Chirp(2, 11025, 11025));
    const EncodedStream mono = EncodeStream(1, 8000, Chirp(1, 8000, 8000));
    PushHead(0, stereo.header);
    AddData(0, stereo.audio);
    player.OggPlayerTick();
    PushHead(0, mono.header);
    AddData(0, mono.audio);
    player.OggPlayerTick();
    EXPECT_EQ(audio->OpenedFormats(), (std::vector<PcmFormat>{{2, 11025}, {1, 8000}}));
    EXPECT_EQ(audio->OpenOutputs(), 1u) << "the old decoder and its device are gone";
    EXPECT_EQ(audio->Played().back().format, (PcmFormat{1, 8000}));
}

TEST_F(OggPlayerTest, RefusedHeaderIsDroppedButAMissingDeviceIsRetried)
{
    const EncodedStream stream = EncodeStream(2, 11025, Chirp(2, 11025, 11025));
    std::vector<uint8_t> cut(stream.header.begin(), stream.header.end() - 200);
    PushHead(1, cut);
    player.OggPlayerTick();
    player.OggPlayerTick();
    EXPECT_EQ(CountLogged("Error in _OggPlayerPushHead!OpenStream失败"), 1u);
    EXPECT_EQ(player.BuffLen(1), 0u);
    EXPECT_FALSE(player.StreamOpened(1));

    audio->SetOutputUnavailable(true);
    PushHead(2, stream.header);
    AddData(2, stream.audio);
    for (int i = 0; i < 3; ++i) player.OggPlayerTick();
    EXPECT_EQ(CountLogged("Error in _OggPlayerPushHead!OpenStream失败"), 2u) << "once for this header";
    EXPECT_FALSE(player.StreamOpened(2));
    audio->SetOutputUnavailable(false);
    player.OggPlayerTick();
    EXPECT_TRUE(player.StreamOpened(2));
    EXPECT_GT(audio->Played().size(), 5u);
}

// A stream stays after its bytes are played (a watched video's commentary
// does until the program ends); the thread sleeps until bytes come again.
TEST_F(OggPlayerTest, ThePlayerThreadSleepsOnceEveryStreamIsDecodedAndAPushWakesIt)
{
    const EncodedStream stream = EncodeStream(2, 11025, Chirp(2, 11025, 11025));
    const auto half = static_cast<ptrdiff_t>(stream.audio.size() / 2);
    ASSERT_TRUE(player.Start(StartSystemThread));
    PushHead(1, stream.header);
    AddData(1, std::vector<uint8_t>(stream.audio.begin(), stream.audio.begin() + half));
    ASSERT_TRUE(WaitFor([&] { return player.BuffLen(1) == 0 && player.Resting(); }))
        << "decoded, and the stream kept, the thread sleeps";
    EXPECT_EQ(player.Signs(), std::vector<int32_t>{1});
    const size_t played = audio->Played().size();
    AddData(1, std::vector<uint8_t>(stream.audio.begin() + half, stream.audio.end()));
    EXPECT_TRUE(WaitFor([&] { return player.BuffLen(1) == 0 && audio->Played().size() > played; }))
        << "the push wakes it";
    EXPECT_TRUE(WaitFor([&] { return player.Resting(); }));
}

TEST(OggPlayerLifeTest, DestroyWithoutAThreadDoesNotWait)
{
    OggPlayer player;
    const std::vector<uint8_t> bytes(10, 1);
    player.OggPlayerAddData(1, bytes.data(), 10);
}

}  // namespace
}  // namespace quillbay::test
