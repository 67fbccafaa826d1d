/*
 * Acts as a microphone whose sound comes from Feed. AddBuffer queues buffers, Feed fills them in
 * order on the calling thread and returns each full one through bufferReturned, and Stop and Reset
 * hand back the first or all of the rest. lock_ guards the queue and is released before each
 * handler call, so a handler can call AddBuffer.
 */
#include "platform/audio/ScriptedSoundInput.h"

#include "platform/audio/CaptureBuffer.h"
#include "platform/audio/ScriptedAudio.h"

#include <algorithm>
#include <cstring>

namespace platform::audio {

ScriptedSoundInput::ScriptedSoundInput(ScriptedAudio& owner, const PcmFormat& format, Handlers handlers,
                                       bool stalled)
    : owner_(owner), format_(format), handlers_(std::move(handlers)), stalled_(stalled)
{
}

// Forget takes the owner's lock, so destruction waits for a Feed or FailInput running on another
// thread.
ScriptedSoundInput::~ScriptedSoundInput() { owner_.Forget(this); }

void ScriptedSoundInput::AddBuffer(CaptureBuffer& buffer)
{
    std::lock_guard guard(lock_);
    buffer.bytesRecorded = 0;
    queue_.push_back(&buffer);
}

bool ScriptedSoundInput::Start()
{
    if (failed_) return false;
    running_ = true;
    return true;
}

void ScriptedSoundInput::Stop()
{
    running_ = false;
    // The buffers stay queued although capture has ended; a Stop or Reset after the stall is
    // lifted can still return them.
    if (stalled_) return;
    CaptureBuffer* current = nullptr;
    {
        std::lock_guard guard(lock_);
        if (queue_.empty()) return;
        current = queue_.front();
        queue_.pop_front();
    }
    handlers_.bufferReturned(*current);
}

void ScriptedSoundInput::Reset()
{
    running_ = false;
    if (stalled_) return;
    std::deque<CaptureBuffer*> returned;
    {
        std::lock_guard guard(lock_);
        returned.swap(queue_);
    }
    for (CaptureBuffer* buffer : returned) handlers_.bufferReturned(*buffer);
}

uint32_t ScriptedSoundInput::Feed(const uint8_t* bytes, uint32_t n)
{
    // Bytes fed while stopped are not counted as dropped.
    if (!running_) return 0;
    uint32_t taken = 0;
    while (n > 0) {
        CaptureBuffer* full = nullptr;
        {
            std::lock_guard guard(lock_);
            if (queue_.empty()) {
                dropped_ += n;
                return taken;
            }
            CaptureBuffer& buffer = *queue_.front();
            // With one empty buffer queued, feeding 5,000 bytes fills it with 4,096, drops 904 and
            // returns 4,096.
            const uint32_t k = std::min(n, CaptureBuffer::kBytes - buffer.bytesRecorded);
            std::memcpy(buffer.data.data() + buffer.bytesRecorded, bytes, k);
            buffer.bytesRecorded += k;
            bytes += k;
            n -= k;
            taken += k;
            if (buffer.bytesRecorded == CaptureBuffer::kBytes) {
                full = &buffer;
                queue_.pop_front();
            }
        }
        if (full != nullptr) handlers_.bufferReturned(*full);
    }
    return taken;
}

void ScriptedSoundInput::Fail(const std::string& reason)
{
    // Start refuses from now on; queued buffers stay until Stop or Reset returns them.
    failed_ = true;
    running_ = false;
    if (handlers_.failed) handlers_.failed(reason);
}

size_t ScriptedSoundInput::Queued() const
{
    std::lock_guard guard(lock_);
    return queue_.size();
}

}  // namespace platform::audio
