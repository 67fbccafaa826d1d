#pragma once

#include "platform/audio/PcmFormat.h"
#include "platform/audio/SoundInput.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::audio {

// A capture device without a microphone: while running, a thread of its own
// fills one queued buffer with the next 4,096 bytes of a fixed recording each
// time that many bytes' playing time has passed, and with silence once the
// recording is used up. The recording is played once over the life of the
// device; stopped time does not consume it.
class NullSoundInput final : public SoundInput {
public:
    NullSoundInput(const PcmFormat& format, std::vector<uint8_t> recording, Handlers handlers);
    ~NullSoundInput() override;
    NullSoundInput(const NullSoundInput&) = delete;
    NullSoundInput& operator=(const NullSoundInput&) = delete;

    void AddBuffer(CaptureBuffer& buffer) override;
    bool Start() override;
    void Stop() override;
    void Reset() override;
    uint64_t DroppedBytes() const override { return dropped_; }

private:
    void Run();
    // The next buffer's bytes: the recording from `played_`, then zeros.
    void NextBytes(CaptureBuffer& buffer);
    // Halts capture and hands back the first `count` queued buffers (all of
    // them when count is 0).
    void Halt(size_t count);

    const PcmFormat format_;
    const std::vector<uint8_t> recording_;
    Handlers handlers_;
    // Held while a buffer is being handed back, so that buffers come back in
    // queue order whichever thread returns them.
    std::mutex handing_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<CaptureBuffer*> queue_;
    size_t played_ = 0;
    bool running_ = false;
    bool stopping_ = false;
    std::atomic<uint64_t> dropped_ = 0;
    std::thread thread_;
};

}  // namespace platform::audio
