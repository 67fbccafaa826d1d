#include "replay/ping/Ping.h"

#include "replay/service/SocketManager.h"
#include "replay/support/Bytes.h"
#include "replay/support/Library.h"

#include <arpa/inet.h>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>

namespace quillbay {
namespace {

constexpr int kProbesPerMeasurement = 3;
constexpr int32_t kProbeBytes = 10;
constexpr size_t kStampOffset = 6;

// The address as the system's dotted-text conversion gives it; an unreadable
// text gives the conversion's error value, to which nothing can be sent.
uint32_t ParseAddress(const char* text)
{
    in_addr address{};
    return inet_pton(AF_INET, text, &address) == 1 ? address.s_addr : INADDR_NONE;
}

std::string Dotted(uint32_t ip)
{
    sockaddr_in address{};
    address.sin_addr.s_addr = ip;
    return DottedAddress(address);
}

}  // namespace

Ping::Ping(uint16_t port, ThreadStarter startThread) : startThread_(std::move(startThread))
{
    target_ = MakeAddress("0.0.0.0", port);
    SocketManager* sockets = Library().sockets;
    socket_ = sockets == nullptr ? nullptr : sockets->Create(SocketManager::kUdp, MakeAddress("0.0.0.0", 0), true);
    if (socket_ == nullptr) {
        LogLine("PingInit Err,创建socket失败");
        return;
    }
    if (!sockets->Bind(socket_)) {
        LogLine("PingInit Err,绑定失败");
        socket_ = sockets->Close(socket_);
    }
}

Ping::~Ping()
{
    stop_ = true;
    Wake();
    if (thread_.joinable()) thread_.join();
    if (SocketManager* sockets = Library().sockets) socket_ = sockets->Close(socket_);
    LogLine("Destroy Ping socket");
    std::lock_guard guard(lock_);
    requests_.clear();
    results_.clear();
}

bool Ping::Start()
{
    stop_ = false;
    return startThread_(thread_, [this] { ThreadLogic(); });
}

void Ping::Stop()
{
    stop_ = true;
    Wake();
    // The socket is closed only once the thread no longer uses it.
    if (thread_.joinable()) thread_.join();
    if (SocketManager* sockets = Library().sockets) sockets->CloseInPlace(socket_);
    LogLine("Close Ping socket");
}

void Ping::Wake()
{
    // Under the lock, so that the thread cannot miss it between its look at
    // the flag and its wait.
    std::lock_guard guard(lock_);
    queued_.notify_all();
}

void Ping::Store(std::deque<Record>& list, const Record& record)
{
    for (Record& existing : list) {
        if (existing.ip == record.ip) {
            existing = record;
            return;
        }
    }
    list.push_back(record);
}

int32_t Ping::PingHost(const char* ip, int32_t dataSize, const KSW_PingTarget* target, bool block, int32_t timeout)
{
    const char* text = ip == nullptr ? "" : ip;
    if (dataSize == 0) dataSize = kDefaultDataSize;
    if (timeout <= 0) timeout = kDefaultTimeoutMs;
    LogLine("PingHost ip=%s datasize=%d hwnd=%p block=%d,timeOut=%d", text, dataSize, static_cast<const void*>(target),
            block ? 1 : 0, timeout);
    const uint32_t address = ParseAddress(text);
    if (target == nullptr) return PingHost3(address, true, timeout, 0);
    {
        std::lock_guard guard(lock_);
        Store(requests_, Record{address, 0, timeout, *target});
    }
    queued_.notify_one();
    return 0;
}

int32_t Ping::GetPingTime(const char* ip)
{
    const uint32_t address = ParseAddress(ip == nullptr ? "" : ip);
    std::lock_guard guard(lock_);
    for (auto it = results_.begin(); it != results_.end(); ++it) {
        if (it->ip == address) {
            const int32_t result = it->result;
            results_.erase(it);
            return result;
        }
    }
    return -1;
}

int32_t Ping::Result(uint32_t total, int32_t count)
{
    if (count <= 0) return -1;
    const uint32_t missing = static_cast<uint32_t>(kProbesPerMeasurement - count) * kMissingAnswerMs;
    return static_cast<int32_t>((total + missing) / kProbesPerMeasurement);
}

int32_t Ping::PingHost3(uint32_t ip, bool wait, int32_t timeout, uint32_t start)
{
    std::lock_guard measuring(measureLock_);
    const uint32_t stamp = start != 0 ? start : ClockNow();
    WriteU32(probe_ + kStampOffset, stamp);
    target_.sin_addr.s_addr = ip;
    const int handle = socket_ == nullptr ? -1 : socket_->handle;
    if (handle >= 0) {
        for (int i = 0; i < kProbesPerMeasurement; ++i) {
            ::sendto(handle, probe_, sizeof probe_, 0, reinterpret_cast<const sockaddr*>(&target_), sizeof target_);
        }
    }
    LogLine("_PingHost_3:Send %d bytes to %s begin=%d", kProbesPerMeasurement * kProbeBytes, Dotted(ip).c_str(),
            static_cast<int32_t>(stamp));
    if (!wait) return -1;

    int32_t count = 0;
    uint32_t total = 0;
    // Waits for each datagram in poll rather than spinning: an answer is still
    // timed the moment it arrives, and the stop flag is seen within 1 ms.
    while (!stop_) {
        ssize_t received = -1;
        sockaddr_in from{};
        if (handle >= 0) {
            pollfd ready{handle, POLLIN, 0};
            ::poll(&ready, 1, 1);
            socklen_t length = sizeof from;
            received = ::recvfrom(handle, buffer_, sizeof buffer_, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                                  &length);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const uint32_t now = ClockNow();
        if (received > 0) {
            LogLine("_PingHost_3:recv %d bytes from %s nowTime=%d", static_cast<int32_t>(received),
                    DottedAddress(from).c_str(), static_cast<int32_t>(now));
            if (from.sin_addr.s_addr == ip) {
                const auto size = static_cast<size_t>(received);
                for (size_t pos = 0; pos + 1 < size;) {
                    if (buffer_[pos] != 0xFF || buffer_[pos + 1] != 0xFF) {
                        ++pos;
                        continue;
                    }
                    // A stamp is read only from whole answers inside the datagram.
                    if (pos + kProbeBytes <= size && ReadU32(buffer_ + pos + kStampOffset) == stamp) {
                        total += now - stamp;
                        if (++count == kProbesPerMeasurement) {
                            const int32_t result = Result(total, count);
                            LogLine("Pint %s complete，useTime=%d nowTime=%d recvNum=%d", Dotted(ip).c_str(), result,
                                    static_cast<int32_t>(now), count);
                            return result;
                        }
                    }
                    pos += kProbeBytes;
                }
            }
        }
        if (now - stamp >= static_cast<uint32_t>(timeout)) {
            if (count == 0) return -1;
            LogLine("到达超时，nowTime=%d recvNum=%d", static_cast<int32_t>(now), count);
            return Result(total, count);
        }
    }
    return -1;
}

void Ping::ThreadLogic()
{
    threadRunning_ = true;
    LogLine("Ping thread started %s", stop_ ? "false" : "true");
    while (!stop_) {
        Step();
        // Asleep until a request or the stop: an idle client has nothing to
        // measure, and a thread that looked every millisecond cost it CPU.
        std::unique_lock guard(lock_);
        queued_.wait(guard, [this] { return stop_ || !requests_.empty(); });
    }
    threadRunning_ = false;
    LogLine("Ping thread End %s", stop_ ? "true" : "false");
}

void Ping::Step()
{
    Record record;
    {
        std::lock_guard guard(lock_);
        if (requests_.empty()) return;
        record = requests_.front();
        requests_.pop_front();
    }
    record.result = PingHost3(record.ip, true, record.timeout, ClockNow());
    // A measurement cut short by the stop has no result to hand out.
    if (stop_) return;
    if (record.target) {
        if (record.target->onResult != nullptr) record.target->onResult(record.target->context, record.ip, record.result);
        LogLine("notify client ping %s use time %d", Dotted(record.ip).c_str(), record.result);
        return;
    }
    std::lock_guard guard(lock_);
    Store(results_, record);
}

}  // namespace quillbay
