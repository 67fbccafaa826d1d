#include "replay/support/FileLogSink.h"
#include "replay/support/GbkText.h"
#include "replay/support/LogFile.h"
#include "tests/replay/common/ReplayTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A log that reaches its cap starts over: the file never passes the cap, its
// first line says what happened, and every line after it is whole and among
// the newest.
TEST(LogFileTest, FileStartsOverAtItsCap)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("quillbay-cap-" + std::to_string(::getpid()) + ".log")).string();
    constexpr uint64_t kCap = 500;
    {
        LogFile log{std::make_unique<FileLogSink>(path, kCap), [] { return 2500u; }, [] { return TimeOfDay{9, 5, 3}; }};
        log.Open();
        for (int i = 0; i < 40; ++i) log.LogLine("line %d", i);
        const uint8_t bytes[4] = {0xDE, 0xAD, 0xBE, 0xEF};
        log.WriteByte2File(bytes, 4);
        log.LogLine("last");
        log.Close();
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);

    EXPECT_LE(text.size(), kCap);
    const std::string restart = FileLogSink::RestartLine(kCap);
    ASSERT_EQ(text.rfind(restart, 0), 0u) << text;
    const std::vector<std::string> messages = LogMessages(text.substr(restart.size()));
    ASSERT_GE(messages.size(), 4u);
    // Whatever line the file starts over at, the lines after it run on in order.
    const auto first = messages.front();
    ASSERT_EQ(first.rfind("line ", 0), 0u) << first;
    int expected = std::stoi(first.substr(5));
    size_t at = 0;
    for (; at < messages.size() && messages[at].rfind("line ", 0) == 0; ++at) {
        EXPECT_EQ(messages[at], "line " + std::to_string(expected++));
    }
    EXPECT_EQ(expected, 40);
    const std::vector<std::string> tail(messages.begin() + static_cast<ptrdiff_t>(at), messages.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"WriteByte2File_Begin[ size=4]", "DE AD BE EF ", "WriteByte2File_End", "",
                                              "last", "---------------------", "Quillbay Exiting...",
                                              "---------------------"}));
}

// A program started from the client (War3, a browser) never holds the log.
TEST(LogFileTest, TheLogFileClosesOnExec)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("quillbay-exec-" + std::to_string(::getpid()) + ".log");
    FileLogSink sink(path.string(), 100);
    ASSERT_TRUE(sink.Good());
    int flags = -1;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == path)
            flags = fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
    }
    sink.Close();
    std::filesystem::remove(path);
    ASSERT_GE(flags, 0) << "the log's descriptor was not found";
    EXPECT_TRUE(flags & FD_CLOEXEC);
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
