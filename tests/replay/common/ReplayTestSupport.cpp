#include "tests/replay/common/ReplayTestSupport.h"

#include "replay/app/Exports.h"
#include "replay/app/LibraryConfig.h"
#include "replay/support/Bytes.h"
#include "replay/support/GbkText.h"
#include "replay/support/HostFolder.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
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

namespace {

// Binds a socket of `type` at 127.0.0.1:port; -1 when the port is taken.
int BindLoopback(int type, uint16_t port)
{
    int handle = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (handle >= 0 && bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return handle;
    if (handle >= 0) close(handle);
    return -1;
}

}  // namespace

uint16_t FreeLoopbackPort(int span)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        int probe = BindLoopback(SOCK_STREAM, 0);
        if (probe < 0) return 0;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        const uint16_t first = ntohs(address.sin_port);
        if (first + span > 65535) continue;
        bool free = true;
        for (int i = 0; i < span && free; ++i) {
            for (int type : {SOCK_STREAM, SOCK_DGRAM}) {
                int handle = BindLoopback(type, static_cast<uint16_t>(first + i));
                free = free && handle >= 0;
                if (handle >= 0) close(handle);
            }
        }
        if (free) return first;
    }
    return 0;
}

std::vector<uint8_t> PackBytes(uint32_t time, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> bytes(6 + payload.size());
    WriteU16(bytes.data(), static_cast<uint16_t>(payload.size()));
    WriteU32(bytes.data() + 2, time);
    std::copy(payload.begin(), payload.end(), bytes.begin() + 6);
    return bytes;
}

std::vector<std::string> DumpFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder + "vDump", error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quillbay::test
