/*
 * Checks that incoming PCM of varying length is regrouped into chunks of 4,096 bytes for an
 * encoder callback, with the remainder kept for the next append.
 */
#include "replay/VoiceTool/PcmChunk.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillbay::test {
namespace {

TEST(PcmChunkTest, WholeChunksGoToTheEncoderAndTheRestWaits)
{
    PcmChunk chunk;
    std::vector<std::vector<uint8_t>> encoded;
    // Copies the bytes, so later checks see what the callback was given and not what the chunk
    // holds afterwards.
    auto encode = [&](const uint8_t* pcm, uint32_t length) { encoded.emplace_back(pcm, pcm + length); };

    std::vector<uint8_t> buffer(4096, 0xAA);
    chunk.Append(buffer.data(), 4096, encode);
    EXPECT_EQ(encoded.size(), 1u) << "a whole buffer at fill 0 is encoded at once";
    EXPECT_EQ(chunk.Fill(), 0u);

    std::vector<uint8_t> first(3000, 0x11);
    chunk.Append(first.data(), 3000, encode);
    EXPECT_EQ(chunk.Fill(), 3000u);
    std::vector<uint8_t> second(4096, 0x22);
    chunk.Append(second.data(), 4096, encode);
    ASSERT_EQ(encoded.size(), 2u);
    EXPECT_EQ(encoded[1].size(), 4096u);
    EXPECT_EQ(encoded[1][2999], 0x11);
    EXPECT_EQ(encoded[1][3000], 0x22) << "1,096 bytes complete the chunk";
    EXPECT_EQ(chunk.Fill(), 3000u) << "3,000 bytes remain";
    // The remainder starts at index 0, where the next append continues it from 3,000.
    EXPECT_EQ(chunk.Data()[0], 0x22);
}

}  // namespace
}  // namespace quillbay::test
