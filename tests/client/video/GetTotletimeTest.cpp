/*
 * Checks how a number of seconds becomes text: hours and minutes without the rest, bare seconds
 * only below one minute, and "--" for -1.
 */
#include "client/video/VideoInfos.h"

#include <gtest/gtest.h>

namespace {

TEST(GetTotletimeTest, DurationsAsTheListsShowThem) {
    const std::pair<int32_t, const char*> cases[] = {
        {-1, "--"},       {0, "0秒"},           {59, "59秒"},          {60, "1分钟"},  {119, "1分钟"},
        {3599, "59分钟"}, {3600, "1小时"},      {3660, "1小时1分钟"}, {7199, "1小时59分钟"}, {86400, "24小时"},
    };
    for (const auto& [secs, text] : cases) EXPECT_EQ(korvath::GetTotletime(secs), QString::fromUtf8(text)) << secs;
}

}  // namespace
