#include "replay/service/War3Server.h"

#include "replay/app/ReplayVoiceApp.h"
#include "replay/pack/War3PackContainer.h"
#include "replay/service/SocketManager.h"
#include "replay/service/War3GameIns.h"
#include "replay/support/Bytes.h"
#include "replay/support/Library.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <exception>
#include <iterator>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace quillbay {
namespace {

constexpr uint8_t kAnnouncement[] = {0xF7, 0x31, 0x10, 0x00, 'P', 'X', '3', 'W',
                                     0x18, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
constexpr int kBacklog = 10;
constexpr size_t kPacketHead = 4;

bool IsExactlyLoopback(const sockaddr_in& address) { return address.sin_addr.s_addr == htonl(INADDR_LOOPBACK); }

bool IsLoopbackRange(const sockaddr_in& address) { return (ntohl(address.sin_addr.s_addr) >> 24) == 127; }

// A socket the service does not have is no descriptor to wait on.
int HandleOf(const SocketRecord* socket) { return socket == nullptr ? -1 : socket->handle; }

// Every packet goes out when the replay clock says, not when the previous
// small one has been acknowledged.
void SendAtOnce(const SocketRecord& connection)
{
    const int on = 1;
    setsockopt(connection.handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

War3Server::War3Server(const ReplaySettings& settings, ThreadStarter startThread)
    : GameServer(kGameType), settings_(settings), startThread_(std::move(startThread)),
      wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

War3Server::~War3Server()
{
    Stop();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

std::unique_ptr<PackContainer> War3Server::CreateGameData(int32_t vid)
{
    return std::make_unique<War3PackContainer>(vid, settings_.lanPort);
}

uint16_t War3Server::ControlPort() const
{
    std::lock_guard guard(Lock());
    return controlPort_;
}

int32_t War3Server::StartServer()
{
    std::lock_guard guard(Lock());
    const int32_t mode = AnnounceMode();
    const char* target = mode == 1 ? "255.255.255.255" : mode == 2 ? AnnounceHost().c_str() : "127.0.0.1";
    announceTarget_ = MakeAddress(target, settings_.war3LanPort);
    loopbackOnly_ = mode != 1 && mode != 2;

    SocketManager* sockets = Library().sockets;
    if (sockets == nullptr) return kSocketFailed;
    udp_ = sockets->Create(SocketManager::kUdp, MakeAddress(loopbackOnly_ ? "127.0.0.1" : "0.0.0.0", settings_.lanPort),
                           true);
    if (udp_ == nullptr) return FailStart(kSocketFailed);
    if (!sockets->Bind(udp_)) return FailStart(kBindFailed);

    gameListener_ = sockets->Create(SocketManager::kTcp, MakeAddress("127.0.0.1", settings_.lanPort), true);
    if (gameListener_ == nullptr) return FailStart(kSocketFailed);
    if (!sockets->Bind(gameListener_)) return FailStart(kBindFailed);
    if (!sockets->Listen(gameListener_, kBacklog)) return FailStart(kListenFailed);

    controlListener_ = MakeControlListener();

    stop_ = false;
    if (!startThread_(thread_, [this] { ThreadMain(); })) {
        LogLine("War3Server创建监听线程失败\n");
        return FailStart(kThreadFailed);
    }
    SetState(kRunning);
    return kStarted;
}

SocketRecord* War3Server::MakeControlListener()
{
    SocketManager* sockets = Library().sockets;
    for (uint32_t port = settings_.controlPortFirst; port <= settings_.controlPortLast; ++port) {
        SocketRecord* listener =
            sockets->Create(SocketManager::kTcp, MakeAddress("127.0.0.1", static_cast<uint16_t>(port)), true);
        if (listener == nullptr) continue;
        if (sockets->Bind(listener) && sockets->Listen(listener, kBacklog)) {
            controlPort_ = static_cast<uint16_t>(port);
            return listener;
        }
        sockets->Close(listener);
    }
    return nullptr;
}

int32_t War3Server::FailStart(int32_t result)
{
    CloseSockets();
    return result;
}

void War3Server::CloseSockets()
{
    if (SocketManager* sockets = Library().sockets) {
        udp_ = sockets->Close(udp_);
        gameListener_ = sockets->Close(gameListener_);
        controlListener_ = sockets->Close(controlListener_);
    }
    udp_ = gameListener_ = controlListener_ = nullptr;
    controlPort_ = 0;
}

void War3Server::Stop()
{
    {
        // The flag is set and the cancels sent under the service lock, which
        // the thread takes before it ends: the cancels always go out first.
        std::lock_guard guard(Lock());
        {
            std::lock_guard wake(wakeLock_);
            stop_ = true;
        }
        CancelActiveVideos();
    }
    wake_.notify_all();
    WakeService();
    // The thread may still use the sockets until it has ended.
    if (thread_.joinable()) thread_.join();
    std::lock_guard guard(Lock());
    CloseSockets();
}

void War3Server::SendTo(const uint8_t* bytes, size_t n, const sockaddr_in& to) const
{
    // Send results on the UDP socket are not looked at.
    ::sendto(udp_->handle, bytes, n, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void War3Server::CancelActiveVideos()
{
    std::lock_guard guard(Lock());
    for (const ActiveVideo& entry : ActiveList()) CancelVideo(entry.gameData->Id());
}

void War3Server::CancelVideo(int32_t vid)
{
    std::lock_guard guard(Lock());
    if (udp_ == nullptr) return;
    uint8_t cancel[8] = {0xF7, 0x33, 0x08, 0x00};
    WriteU32(cancel + 4, static_cast<uint32_t>(vid));
    SendTo(cancel, sizeof cancel, announceTarget_);
    LogLine("取消游戏:gameType=%d,videoId=%d", GameType(), vid);
}

void War3Server::WakeService()
{
    if (wakeFd_ < 0) return;
    const uint64_t one = 1;
    // The counter stays readable until the thread takes it; a write that
    // fails finds it readable already.
    const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    static_cast<void>(written);
}

void War3Server::ThreadMain()
{
    pthread_setname_np(pthread_self(), kThreadName);
    SetThreadRunning(true);
    while (!stop_) WaitAfterPass(RunPass());
    {
        std::lock_guard guard(Lock());
    }
    SetThreadRunning(false);
    LogLine("War3服务线程退出");
}

void War3Server::WaitAfterPass(std::optional<uint32_t> due)
{
    // Sleep until the earlier of the pass interval and the next due pack,
    // but at least 1 ms, so that a pack held back (the countdown waiting
    // for the map) cannot make the thread spin. Without an instance the
    // interval holds as well: one datagram a pass, a pass at most every 10 ms.
    int32_t waitMs = kPassIntervalMs;
    if (due) waitMs = std::clamp(static_cast<int32_t>(*due - ClockNow()), 1, kPassIntervalMs);
    {
        std::unique_lock wake(wakeLock_);
        if (wake_.wait_for(wake, std::chrono::milliseconds(waitMs), [this] { return stop_.load(); })) return;
    }
    if (const std::optional<int> timeoutMs = SocketWaitMs()) WaitOnSockets(*timeoutMs);
}

std::optional<int> War3Server::SocketWaitMs() const
{
    if (wakeFd_ < 0) return std::nullopt;
    std::lock_guard guard(Lock());
    if (InstanceCount() != 0) return std::nullopt;
    if (ActiveList().empty()) return -1;
    const uint32_t since = TickCount() - lastAnnounce_;
    return since >= kAnnounceIntervalMs ? 0 : static_cast<int>(kAnnounceIntervalMs - since);
}

void War3Server::WaitOnSockets(int timeoutMs)
{
    // A wake-up's count is taken only after a wait has seen it: one that
    // came between the pass and this wait ends the wait at once.
    pollfd waits[] = {{wakeFd_, POLLIN, 0},
                      {HandleOf(udp_), POLLIN, 0},
                      {HandleOf(gameListener_), POLLIN, 0},
                      {HandleOf(controlListener_), POLLIN, 0}};
    resting_ = timeoutMs < 0;
    const int ready = ::poll(waits, std::size(waits), timeoutMs);
    resting_ = false;
    if (ready > 0 && (waits[0].revents & POLLIN) != 0) {
        uint64_t count = 0;
        // A read that fails leaves the descriptor readable: one pass more.
        const ssize_t taken = ::read(wakeFd_, &count, sizeof count);
        static_cast<void>(taken);
    }
}

std::optional<uint32_t> War3Server::RunPass()
{
    std::optional<uint32_t> due;
    try {
        std::lock_guard library(LibraryLock());
        std::lock_guard guard(Lock());
        AcceptGame();
        AcceptControl();
        ServicePass();
        due = NextDueTime();
    } catch (const std::exception& error) {
        LogLine("War3Server::RunPass  War3Server:  err = %s", error.what());
    }
    ++passes_;
    return due;
}

std::optional<uint32_t> War3Server::NextDueTime()
{
    const uint32_t now = ClockNow();
    std::optional<uint32_t> earliest;
    for (const auto& [id, instance] : Instances()) {
        const std::optional<uint32_t> due = instance->NextDueTime();
        if (due && (!earliest || static_cast<int32_t>(*due - now) < static_cast<int32_t>(*earliest - now))) {
            earliest = due;
        }
    }
    return earliest;
}

War3GameIns& War3Server::AdmitGame(SocketRecord* connection)
{
    std::lock_guard guard(Lock());
    const bool local = connection != nullptr && IsExactlyLoopback(connection->address);
    auto instance = std::make_unique<War3GameIns>(*this, connection, local);
    return static_cast<War3GameIns&>(AddInstance(std::move(instance)));
}

void War3Server::AcceptGame()
{
    SocketManager* sockets = Library().sockets;
    SocketRecord* accepted = sockets == nullptr ? nullptr : sockets->Accept(gameListener_);
    if (accepted == nullptr) return;
    LogLine("War3Server 新连接来自：%s\n", DottedAddress(accepted->address).c_str());
    SendAtOnce(*accepted);
    AdmitGame(accepted);
}

void War3Server::AcceptControl()
{
    SocketManager* sockets = Library().sockets;
    SocketRecord* accepted = sockets == nullptr ? nullptr : sockets->Accept(controlListener_);
    if (accepted == nullptr) return;
    LogLine("War3Server 新控制连接来自：%s\n", DottedAddress(accepted->address).c_str());
    SendAtOnce(*accepted);
    if (IsExactlyLoopback(accepted->address)) {
        for (auto& [id, instance] : Instances()) {
            if (instance->Local()) {
                instance->BindControlConnection(accepted);
                return;
            }
        }
    }
    sockets->Close(accepted);
}

void War3Server::ServicePass()
{
    Announce();
    AnswerSearches();
    TickInstances();
}

void War3Server::Announce()
{
    const uint32_t tick = TickCount();
    if (tick - lastAnnounce_ < kAnnounceIntervalMs) return;
    lastAnnounce_ = tick;
    if (udp_ != nullptr && !ActiveList().empty()) SendTo(kAnnouncement, sizeof kAnnouncement, announceTarget_);
}

void War3Server::AnswerSearches()
{
    if (udp_ == nullptr) return;
    sockaddr_in searcher{};
    socklen_t length = sizeof searcher;
    const ssize_t received = ::recvfrom(udp_->handle, datagram_, sizeof datagram_, MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&searcher), &length);
    if (received <= 0) return;
    ++datagrams_;
    if (loopbackOnly_ && !IsLoopbackRange(searcher)) return;
    const auto size = static_cast<size_t>(received);
    for (size_t pos = 0; pos + kPacketHead <= size;) {
        if (datagram_[pos] == 0xF7 && datagram_[pos + 1] == 0x2F) AnswerSearch(searcher);
        const uint16_t packetLength = ReadU16(datagram_ + pos + 2);
        if (packetLength < kPacketHead) break;
        pos += packetLength;
    }
}

void War3Server::AnswerSearch(const sockaddr_in& searcher)
{
    for (const ActiveVideo& entry : ActiveList()) {
        const auto* war3 = dynamic_cast<const War3PackContainer*>(entry.gameData);
        if (war3 == nullptr) continue;
        const int32_t index = war3->GameInfoIndex();
        const PackRef info = index < 0 ? nullptr : war3->GetPack(static_cast<uint32_t>(index));
        if (!info) continue;
        SendTo(info->payload.data(), info->payload.size(), searcher);
        LogLine("War3Server 回应活动视频数据：%s vId=%d cmd=%x size=%d\n", DottedAddress(searcher).c_str(), war3->Id(),
                info->payload.size() > 1 ? info->payload[1] : 0, info->size);
    }
}

void War3Server::TickInstances()
{
    std::vector<uint16_t> finished;
    for (auto& [id, instance] : Instances()) {
        instance->Tick();
        if (instance->State() == kFinished) finished.push_back(id);
    }
    ReplayVoiceApp* app = Library().app;
    for (uint16_t id : finished) {
        GameIns* instance = Instances().at(id).get();
        // The app forgets the instance that serves the local War3 before it
        // goes: its commentary stops and the upload of the outgoing one can end.
        if (app != nullptr && app->LocalInstance() == instance) {
            app->BindVideo(nullptr);
            app->BindLocalInstance(nullptr);
        }
        FreeInstance(id);
    }
    // In the pass that freed it, however soon after its join War3 left.
    if (!finished.empty()) WithdrawLeftVideos();
}

}  // namespace quillbay
