#pragma once

#include <string>

namespace platform::audio {

struct OutputBlock;

// An open playback device. Blocks play in the order they were written.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Queues a full block; false when the device has failed (the block is
    // not taken).
    virtual bool Write(OutputBlock& block) = 0;
    // Holds playback; queued blocks wait.
    virtual void Pause() = 0;
    virtual void Restart() = 0;
    // Marks every queued block done and forgets it.
    virtual void Reset() = 0;
    // True once the device failed while playing; queued blocks then count as
    // played (their done flags are set).
    virtual bool Failed() const = 0;
    virtual std::string FailureReason() const = 0;
};

}  // namespace platform::audio
