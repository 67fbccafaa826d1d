#include "tests/replay/common/ReplayTestSupport.h"

#include "replay/app/Exports.h"
#include "replay/app/LibraryConfig.h"
#include "replay/support/Bytes.h"
#include "replay/support/GbkText.h"
#include "replay/support/HostFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace quillbay::test {

std::vector<std::string> LogMessages(const std::string& log)
{
    std::vector<std::string> messages;
    size_t pos = 0;
    while (pos < log.size()) {
        size_t end = log.find("\r\n", pos);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(pos, end - pos);
        pos = end + 2;
        // 【HH:MM:SS】[clock] prefix: the GBK bracket A1 BF, then "[...]".
        size_t close = line.find("\xA1\xBF[");
        if (line.rfind("\xA1\xBE", 0) == 0 && close != std::string::npos) {
            size_t bracket = line.find(']', close);
            line = line.substr(bracket + 1);
        }
        messages.push_back(GbkToUtf8(line));
    }
    return messages;
}

void LibraryFixture::SetUp()
{
    char pattern[] = "/tmp/quillbay-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = std::string(pattern) + "/";
    SetHostFolder(folder);
    Config().makeTimeSource = [this] { return std::make_unique<TimeSourceRef>(time); };
    Config().makeLogSink = [this](const std::string& path) {
        logPaths.push_back(path);
        log->clear();
        return std::make_unique<MemoryLogSink>(log, logLock);
    };
}

void LibraryFixture::TearDown()
{
    KSW_Destroy();
    ResetConfig();
    SetHostFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::vector<std::string> LibraryFixture::Messages() const
{
    std::lock_guard guard(*logLock);
    return LogMessages(*log);
}

size_t LibraryFixture::CountLogged(const std::string& prefix) const
{
    auto messages = Messages();
    return static_cast<size_t>(
        std::count_if(messages.begin(), messages.end(), [&](const std::string& m) { return m.rfind(prefix, 0) == 0; }));
}

bool LibraryFixture::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool LibraryFixture::Logged(const std::string& message) const
{
    auto messages = Messages();
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

std::vector<uint8_t> PackBytes(uint32_t time, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> bytes(6 + payload.size());
    WriteU16(bytes.data(), static_cast<uint16_t>(payload.size()));
    WriteU32(bytes.data() + 2, time);
    std::copy(payload.begin(), payload.end(), bytes.begin() + 6);
    return bytes;
}

}  // namespace quillbay::test
