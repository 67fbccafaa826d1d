#include "replay/VoiceTool/OggRecorder.h"
#include "replay/pack/SoundPackContainer.h"
#include "replay/support/Bytes.h"
#include "replay/support/Library.h"
#include "replay/voice/OggPlayer.h"
#include "tests/replay/common/ReplayTestSupport.h"

#include <gtest/gtest.h>

namespace quillbay::test {
namespace {

class SoundPackContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Library().recorder = &recorder;
        Library().player = &player;
    }
    void TearDown() override
    {
        Library().recorder = nullptr;
        Library().player = nullptr;
    }

    OggRecorder recorder;
    OggPlayer player;
};

TEST_F(SoundPackContainerTest, RecordingWithoutHeaderPagesWritesPacksOnlyWhileOn)
{
    SoundPackContainer c(7);
    const uint8_t audio[] = {0x4F, 0x67, 0x67};
    c.WriteSoundPack(100, audio, sizeof audio, SoundPackContainer::kAudio);
    EXPECT_EQ(c.StoredCount(), 0u);

    c.StartRecording();
    EXPECT_TRUE(c.Recording());
    EXPECT_TRUE(c.Primed());
    EXPECT_EQ(c.State(), PackContainer::kReceiving);
    EXPECT_EQ(c.StoredCount(), 0u);  // the recorder gave no header pages
    EXPECT_EQ(c.Id(), 0);            // the first start resets the container
    EXPECT_EQ(c.Sign(), 7);

    c.WriteSoundPack(100, audio, sizeof audio, SoundPackContainer::kAudio);
    ASSERT_EQ(c.StoredCount(), 1u);
    EXPECT_EQ(c.GetPack(0)->payload, (std::vector<uint8_t>{3, 0x4F, 0x67, 0x67}));
    c.StopRecording();
    c.WriteSoundPack(200, audio, sizeof audio, SoundPackContainer::kCoord);
    EXPECT_EQ(c.CoordCount(), 0u);
}

TEST_F(SoundPackContainerTest, OutgoingPacksComeInTimeOrderSoundFirstOnEqualTimes)
{
    SoundPackContainer c(0);
    std::vector<uint8_t> stream;
    for (auto [time, cmd] : {std::pair{100u, 3}, {100u, 4}, {300u, 3}, {200u, 4}}) {
        auto pack = PackBytes(time, {static_cast<uint8_t>(cmd), 0xAB});
        stream.insert(stream.end(), pack.begin(), pack.end());
    }
    c.AppendData(stream.data(), static_cast<int32_t>(stream.size()));
    EXPECT_EQ(c.StoredCount(), 2u);
    EXPECT_EQ(c.CoordCount(), 2u);
    EXPECT_EQ(c.FirstPackTime(), 100);

    std::vector<uint8_t> buffer(65541);
    std::vector<std::pair<uint32_t, uint8_t>> order;
    while (int32_t length = c.TakeNextPack(buffer.data())) {
        EXPECT_EQ(length, 8);
        order.emplace_back(ReadU32(buffer.data() + 2), buffer[6]);
    }
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint8_t>>{{100, 3}, {100, 4}, {200, 4}, {300, 3}}));
    EXPECT_EQ(c.TakeNextPack(nullptr), 0);
}

TEST_F(SoundPackContainerTest, PicturesAreCopiedAndHandedOutInPlace)
{
    SoundPackContainer c(3);
    const PictureEntry* entries = reinterpret_cast<const PictureEntry*>(0x1);
    EXPECT_EQ(c.GetPictures(&entries), 0);
    EXPECT_EQ(entries, reinterpret_cast<const PictureEntry*>(0x1));

    std::vector<uint8_t> first = {1, 2, 3};
    c.InsertPicture(first.data(), 3);
    c.InsertPicture(first.data(), 0);
    c.InsertPicture(nullptr, 3);
    first[0] = 9;
    const uint8_t second[] = {4, 5};
    c.InsertPicture(second, 2);
    ASSERT_EQ(c.GetPictures(&entries), 2);
    EXPECT_EQ(std::vector<uint8_t>(entries[0].data, entries[0].data + entries[0].len), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(entries[1].len, 2);
    EXPECT_EQ(entries[1].data[1], 5);
    c.Reset();
    EXPECT_EQ(c.GetPictures(&entries), 0);
}

TEST_F(SoundPackContainerTest, PlaybackSwitchSetsThePlayerVolume)
{
    SoundPackContainer c(4);
    c.StartPlayback();
    EXPECT_TRUE(c.Playing());
    EXPECT_EQ(player.Volume(), 100);
    c.StopPlayback();
    EXPECT_EQ(player.Volume(), 0);
    c.SetMutedBySpeed(true);
    c.StartPlayback();
    EXPECT_EQ(player.Volume(), 0);  // muted by speed: the volume stays down
}

}  // namespace
}  // namespace quillbay::test
