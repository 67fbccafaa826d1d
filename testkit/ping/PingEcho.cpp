#include "testkit/ping/PingEcho.h"

#include "testkit/ping/LoopbackUdp.h"

#include <arpa/inet.h>
#include <algorithm>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testkit {

PingEcho::PingEcho(Options options) : options_(std::move(options)) {}

PingEcho::~PingEcho() { Stop(); }

bool PingEcho::Start()
{
    handle_ = BindLoopbackUdp(options_.port, port_);
    if (handle_ < 0) return false;
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
        ::close(handle_);
        handle_ = -1;
        return false;
    }
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void PingEcho::Stop()
{
    stop_ = true;
    if (wake_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    }
    if (thread_.joinable()) thread_.join();
    if (handle_ >= 0) ::close(handle_);
    if (wake_ >= 0) ::close(wake_);
    handle_ = -1;
    wake_ = -1;
}

size_t PingEcho::ProbesReceived() const
{
    std::lock_guard guard(lock_);
    return received_;
}

bool PingEcho::WaitForProbes(size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, limit, [&] { return received_ >= count; });
}

bool PingEcho::Release()
{
    Held answer;
    {
        std::lock_guard guard(lock_);
        if (held_.empty()) return false;
        answer = std::move(held_.front());
        held_.pop_front();
    }
    Send(answer);
    return true;
}

void PingEcho::DropHeld()
{
    std::lock_guard guard(lock_);
    held_.clear();
}

void PingEcho::Reply(const std::vector<uint8_t>& bytes)
{
    Held answer;
    {
        std::lock_guard guard(lock_);
        answer.from = lastSender_;
    }
    answer.bytes = bytes;
    Send(answer);
}

void PingEcho::Send(const Held& answer) const
{
    ::sendto(handle_, answer.bytes.data(), answer.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&answer.from),
             sizeof answer.from);
}

int PingEcho::MillisecondsToNextAnswer() const
{
    std::lock_guard guard(lock_);
    if (options_.manual || held_.empty()) return -1;
    auto next = held_.front().due;
    for (const Held& answer : held_) next = std::min(next, answer.due);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<int64_t>(wait.count(), 0, 60000));
}

void PingEcho::Run()
{
    uint8_t buffer[2048];
    while (!stop_) {
        // Asleep until a probe comes, the next delayed answer is due or Stop
        // wakes it: an idle echo costs nothing.
        pollfd ready[2] = {{handle_, POLLIN, 0}, {wake_, POLLIN, 0}};
        ::poll(ready, 2, MillisecondsToNextAnswer());
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n =
            ::recvfrom(handle_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
        const auto now = std::chrono::steady_clock::now();
        std::vector<Held> due;
        {
            std::lock_guard guard(lock_);
            if (n > 0) {
                const auto delay =
                    options_.delays.empty() ? std::chrono::milliseconds(0) : options_.delays[received_ % options_.delays.size()];
                held_.push_back(Held{now + delay, from, std::vector<uint8_t>(buffer, buffer + n)});
                ++received_;
                lastSender_ = from;
                changed_.notify_all();
            }
            if (!options_.manual) {
                for (auto it = held_.begin(); it != held_.end();) {
                    if (it->due <= now) {
                        due.push_back(std::move(*it));
                        it = held_.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
        }
        for (const Held& answer : due) Send(answer);
    }
}

}  // namespace testkit
