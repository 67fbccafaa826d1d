#pragma once

#include "platform/audio/PcmFormat.h"
#include "platform/audio/SoundInput.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

struct PaStreamCallbackTimeInfo;

namespace platform::audio {

// Capture through a PortAudio stream of the default input device. The
// stream's callback fills the queued buffers in order and hands each back
// when full; samples for which no buffer is queued are dropped and counted.
class PortAudioInput final : public SoundInput {
public:
    static std::unique_ptr<PortAudioInput> Open(const PcmFormat& format, Handlers handlers, std::string* error);
    ~PortAudioInput() override;
    PortAudioInput(const PortAudioInput&) = delete;
    PortAudioInput& operator=(const PortAudioInput&) = delete;

    void AddBuffer(CaptureBuffer& buffer) override;
    bool Start() override;
    void Stop() override;
    void Reset() override;
    uint64_t DroppedBytes() const override { return dropped_; }

private:
    PortAudioInput(const PcmFormat& format, Handlers handlers);
    static int Callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* timeInfo,
                        unsigned long statusFlags, void* self);
    static void Finished(void* self);
    void Take(const uint8_t* bytes, uint32_t n);
    void Halt();

    const PcmFormat format_;
    Handlers handlers_;
    void* stream_ = nullptr;
    std::mutex lock_;
    std::deque<CaptureBuffer*> queue_;
    std::atomic<bool> halting_ = false;
    std::atomic<uint64_t> dropped_ = 0;
};

}  // namespace platform::audio
