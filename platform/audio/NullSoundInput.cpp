/*
 * Imitates a sound card's capture by pacing a fixed recording against the steady clock. AddBuffer
 * queues buffers, Start lets the worker thread go, and Run fills the front buffer and passes it to
 * bufferReturned; Stop and Reset go through Halt on the caller's thread. lock_ guards the queue
 * and the flags, while handing_ keeps the hand-backs in order and is taken before lock_. A
 * bufferReturned handler may call AddBuffer, but not Stop or Reset, which would wait for the
 * handing_ its own thread holds.
 */
#include "platform/audio/NullSoundInput.h"

#include "platform/audio/CaptureBuffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace platform::audio {

NullSoundInput::NullSoundInput(const PcmFormat& format, std::vector<uint8_t> recording, Handlers handlers)
    : format_(format), recording_(std::move(recording)), handlers_(std::move(handlers))
{
    thread_ = std::thread([this] { Run(); });
}

// Buffers still queued are not handed back here; a caller that wants them calls Reset first.
NullSoundInput::~NullSoundInput()
{
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void NullSoundInput::AddBuffer(CaptureBuffer& buffer)
{
    std::lock_guard guard(lock_);
    buffer.bytesRecorded = 0;
    queue_.push_back(&buffer);
}

bool NullSoundInput::Start()
{
    {
        std::lock_guard guard(lock_);
        running_ = true;
    }
    wake_.notify_all();
    return true;
}

void NullSoundInput::Stop() { Halt(1); }

void NullSoundInput::Reset() { Halt(0); }

void NullSoundInput::Halt(size_t count)
{
    std::lock_guard handing(handing_);
    std::deque<CaptureBuffer*> returned;
    {
        std::lock_guard guard(lock_);
        running_ = false;
        const size_t n = count == 0 ? queue_.size() : std::min(count, queue_.size());
        returned.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    wake_.notify_all();
    for (CaptureBuffer* buffer : returned) handlers_.bufferReturned(*buffer);
}

void NullSoundInput::NextBytes(CaptureBuffer& buffer)
{
    // played_ never passes the end, so the subtraction cannot wrap. With 1,000 bytes left, 1,000
    // are copied and the remaining 3,096 become zeros.
    const size_t fromRecording = std::min<size_t>(CaptureBuffer::kBytes, recording_.size() - played_);
    if (fromRecording > 0) std::memcpy(buffer.data.data(), recording_.data() + played_, fromRecording);
    std::memset(buffer.data.data() + fromRecording, 0, CaptureBuffer::kBytes - fromRecording);
    buffer.bytesRecorded = CaptureBuffer::kBytes;
    played_ += fromRecording;
}

void NullSoundInput::Run()
{
    const int64_t bytesPerSecond = std::max<int64_t>(1, int64_t{format_.rate} * format_.BlockAlign());
    // At 11,025 Hz stereo a second is 44,100 bytes, so a 4,096-byte buffer lasts 92,879
    // microseconds. The minimum of 1 above avoids a division by zero.
    const auto bufferTime = std::chrono::microseconds(int64_t{CaptureBuffer::kBytes} * 1'000'000 / bytesPerSecond);
    std::unique_lock guard(lock_);
    while (!stopping_) {
        if (!running_) {
            wake_.wait(guard);
            continue;
        }
        // Deadlines rather than waits, so that handing buffers back does not
        // slow the pace below real time. The hand-back lock is taken before
        // the buffer leaves the queue, as Stop and Reset take it.
        auto due = std::chrono::steady_clock::now() + bufferTime;
        while (!stopping_ && running_) {
            if (wake_.wait_until(guard, due, [&] { return stopping_ || !running_; })) break;
            due += bufferTime;
            guard.unlock();
            std::lock_guard handing(handing_);
            guard.lock();
            if (stopping_ || !running_) break;  // halted while this thread waited to hand back
            // With no buffer queued the recording still moves on, as live sound would, and the
            // whole period counts as dropped even where it was silence.
            if (queue_.empty()) {
                const size_t skipped = std::min<size_t>(CaptureBuffer::kBytes, recording_.size() - played_);
                played_ += skipped;
                dropped_ += CaptureBuffer::kBytes;
                continue;
            }
            CaptureBuffer* full = queue_.front();
            queue_.pop_front();
            NextBytes(*full);
            guard.unlock();
            handlers_.bufferReturned(*full);
            guard.lock();
        }
    }
}

}  // namespace platform::audio
