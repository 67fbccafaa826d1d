#include "replay/service/ReceiveRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillbay {
namespace {

TEST(ServiceReceiveRing, WrapsAndNeverOverwritesUnreadBytes)
{
    ReceiveRing ring;
    std::vector<uint8_t> bytes(1500);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(ring.Write(bytes.data(), 1500), 1500u);
    ring.Consume(1000);
    EXPECT_EQ(ring.Write(bytes.data(), 1500), 1500u);  // wraps at 2048
    EXPECT_EQ(ring.Unread(), 2000u);
    EXPECT_EQ(ring.Write(bytes.data(), 100), 48u);     // only what is free
    std::vector<uint8_t> out(2048);
    EXPECT_EQ(ring.Peek(out.data(), 2049), 0u);
    ASSERT_EQ(ring.Peek(out.data(), 2048), 2048u);
    EXPECT_EQ(out[0], bytes[1000]);
    EXPECT_EQ(out[500], bytes[0]);
    EXPECT_EQ(out[1999], bytes[1499]);
    EXPECT_EQ(out[2000], bytes[0]);
    EXPECT_EQ(ring.Unread(), 2048u);  // peeking consumes nothing
}

}  // namespace
}  // namespace quillbay
