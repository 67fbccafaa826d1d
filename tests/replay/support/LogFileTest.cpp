#include "replay/support/GbkText.h"
#include "replay/support/LogFile.h"
#include "tests/replay/common/ReplayTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quillbay::test {
namespace {

struct LogUnderTest {
    std::shared_ptr<std::string> text = std::make_shared<std::string>();
    LogFile log{std::make_unique<MemoryLogSink>(text), [] { return 2500u; }, [] { return TimeOfDay{9, 5, 3}; }};
};

TEST(LogFileTest, LineCarriesGbkBracketedTimeAndClock)
{
    LogUnderTest t;
    t.log.LogLine("Begin video");
    t.log.LogLine("结束服务:%d", 1);
    EXPECT_EQ(*t.text, "\xA1\xBE" "09:05:03" "\xA1\xBF" "[2500]Begin video\r\n"
                       "\xA1\xBE" "09:05:03" "\xA1\xBF" "[2500]" + Utf8ToGbk("结束服务:1") + "\r\n");
}

TEST(LogFileTest, LongMessageIsCutTo511Bytes)
{
    LogUnderTest t;
    const std::string message(600, 'x');
    t.log.LogLine("%s", message.c_str());
    const std::string prefix = "\xA1\xBE" "09:05:03" "\xA1\xBF" "[2500]";
    EXPECT_EQ(*t.text, prefix + std::string(511, 'x') + "\r\n");
}

TEST(LogFileTest, BannersAndHexDump)
{
    LogUnderTest t;
    t.log.Open();
    const uint8_t bytes[10] = {0x00, 0x01, 0x0A, 0xFF, 0x10, 0x20, 0x7F, 0x80, 0xAB, 0xCD};
    t.log.WriteByte2File(bytes, 10);
    t.log.WriteByte2File(bytes, 0);
    t.log.Close();
    t.log.LogLine("after close");
    EXPECT_EQ(*t.text,
              "---------------------\r\nQuillbay Started...\r\n---------------------\r\n"
              "WriteByte2File_Begin[ size=10]\r\n00 01 0A FF 10 20 7F 80 AB CD \r\nWriteByte2File_End\r\n\r\n"
              "WriteByte2File_Begin[ size=0]\r\n\r\nWriteByte2File_End\r\n\r\n"
              "---------------------\r\nQuillbay Exiting...\r\n---------------------\r\n");
}

TEST(LogFileTest, LinesOfManyThreadsStayWhole)
{
    LogUnderTest t;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&t, i] {
            for (int n = 0; n < 200; ++n) t.log.LogLine("thread %d line %d", i, n);
        });
    }
    for (auto& thread : threads) thread.join();
    auto messages = LogMessages(*t.text);
    ASSERT_EQ(messages.size(), 800u);
    for (const auto& message : messages) EXPECT_EQ(message.rfind("thread ", 0), 0u) << message;
}

}  // namespace
}  // namespace quillbay::test
