#pragma once

#include <functional>
#include <string>

namespace platform::audio {

struct CaptureBuffer;

// An open capture device. Buffers come back in the order they were queued.
class SoundInput {
public:
    struct Handlers {
        // A buffer comes back, on the device's thread or on the thread that
        // stops or resets the input. It must not block.
        std::function<void(CaptureBuffer& buffer)> bufferReturned;
        // The device failed while capturing; called once, capture has ended.
        std::function<void(const std::string& reason)> failed;
    };

    virtual ~SoundInput() = default;

    // Queues an empty buffer; the input fills it once capture runs.
    virtual void AddBuffer(CaptureBuffer& buffer) = 0;
    virtual bool Start() = 0;
    // Stops capture: the buffer being filled comes back with what it holds,
    // the other queued buffers stay queued.
    virtual void Stop() = 0;
    // Stops capture and hands back every queued buffer.
    virtual void Reset() = 0;
    // Samples that arrived while no buffer was queued.
    virtual uint64_t DroppedBytes() const = 0;
};

}  // namespace platform::audio
