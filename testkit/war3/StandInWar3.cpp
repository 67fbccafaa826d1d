#include "testkit/war3/StandInWar3.h"

#include "testkit/ping/LoopbackUdp.h"
#include "testkit/war3/War3Packets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testkit {
namespace {

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

StandInWar3::StandInWar3(Options options) : options_(std::move(options)) {}

StandInWar3::~StandInWar3() { Stop(); }

bool StandInWar3::Start()
{
    udp_ = BindLoopbackUdp(options_.lanPort, lanPort_);
    if (udp_ < 0) return false;
    stop_ = false;
    lanThread_ = std::thread([this] { RunLan(); });
    return true;
}

void StandInWar3::Stop()
{
    game_.Close();
    stop_ = true;
    if (lanThread_.joinable()) lanThread_.join();
    if (udp_ >= 0) ::close(udp_);
    udp_ = -1;
}

void StandInWar3::Search(uint16_t hostPort, int packets)
{
    std::vector<uint8_t> datagram;
    for (int i = 0; i < packets; ++i) {
        const std::vector<uint8_t> search = war3::Search();
        Record(search);
        datagram.insert(datagram.end(), search.begin(), search.end());
    }
    const sockaddr_in host = Loopback(hostPort);
    ::sendto(udp_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&host), sizeof host);
}

std::vector<RecordedPacket> StandInWar3::Datagrams() const
{
    std::lock_guard guard(lock_);
    return datagrams_;
}

std::optional<RecordedPacket> StandInWar3::FirstGameInfo() const
{
    std::lock_guard guard(lock_);
    for (const RecordedPacket& datagram : datagrams_) {
        if (datagram.Type() == war3::kGameInfo) return datagram;
    }
    return std::nullopt;
}

bool StandInWar3::Connect(uint16_t gamePort)
{
    return game_.Connect(gamePort, [this](const RecordedPacket& packet) { React(packet); });
}

void StandInWar3::Join(uint32_t hostCounter) { Send(war3::JoinRequest(hostCounter, options_.playerName)); }

bool StandInWar3::JoinListed(const RecordedPacket& gameInfo)
{
    const std::vector<uint8_t>& bytes = gameInfo.bytes;
    if (bytes.size() < 22) return false;
    const auto port = static_cast<uint16_t>(bytes[bytes.size() - 2] | (bytes[bytes.size() - 1] << 8));
    if (!Connect(port)) return false;
    Send(war3::JoinRequest(war3::U32At(bytes, 12), options_.playerName, war3::U32At(bytes, war3::kEntryKeyOffset)));
    return true;
}

void StandInWar3::Leave() { Send(war3::LeaveRequest()); }

void StandInWar3::Send(const std::vector<uint8_t>& packet)
{
    Record(packet);
    game_.Send(packet);
}

void StandInWar3::Record(const std::vector<uint8_t>& packet)
{
    std::lock_guard guard(lock_);
    sent_.push_back(packet);
}

std::vector<std::vector<uint8_t>> StandInWar3::Sent() const
{
    std::lock_guard guard(lock_);
    return sent_;
}

size_t StandInWar3::CountGamePackets(uint8_t type) const
{
    size_t count = 0;
    for (const RecordedPacket& packet : game_.Packets()) count += packet.Type() == type ? 1 : 0;
    return count;
}

bool StandInWar3::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void StandInWar3::React(const RecordedPacket& packet)
{
    switch (packet.Type()) {
    case war3::kMapCheck:
        Send(options_.hasMap ? war3::MapSize(1, 123456) : war3::MapSize(1, 0));
        return;
    case war3::kCountdownEnd:
        if (!options_.reportLoaded) return;
        if (options_.loadTime.count() == 0) {
            Send(war3::SelfLoaded());
            return;
        }
        {
            std::lock_guard guard(lock_);
            loadedDue_ = packet.arrival + options_.loadTime;
        }
        return;
    default:
        return;
    }
}

void StandInWar3::RunLan()
{
    uint8_t buffer[4096];
    while (!stop_) {
        pollfd ready{udp_, POLLIN, 0};
        ::poll(&ready, 1, 1);
        const ssize_t n = ::recv(udp_, buffer, sizeof buffer, MSG_DONTWAIT);
        const auto now = std::chrono::steady_clock::now();
        bool loaded = false;
        {
            std::lock_guard guard(lock_);
            if (n > 0) datagrams_.push_back({now, std::vector<uint8_t>(buffer, buffer + n)});
            if (loadedDue_ && *loadedDue_ <= now) {
                loadedDue_.reset();
                loaded = true;
            }
        }
        if (loaded) Send(war3::SelfLoaded());
    }
}

}  // namespace testkit
