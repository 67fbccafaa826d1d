#pragma once

#include "platform/audio/PcmFormat.h"
#include "platform/audio/SoundOutput.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

struct PaStreamCallbackTimeInfo;

namespace platform::audio {

// Playback through a PortAudio stream of the default output device. The
// stream's callback plays the queued blocks in order (silence while paused or
// empty) and marks each done once it has been played out.
class PortAudioOutput final : public SoundOutput {
public:
    static std::unique_ptr<PortAudioOutput> Open(const PcmFormat& format, std::string* error);
    ~PortAudioOutput() override;
    PortAudioOutput(const PortAudioOutput&) = delete;
    PortAudioOutput& operator=(const PortAudioOutput&) = delete;

    bool Write(OutputBlock& block) override;
    void Pause() override;
    void Restart() override;
    void Reset() override;
    bool Failed() const override { return failed_; }
    std::string FailureReason() const override;

private:
    explicit PortAudioOutput(const PcmFormat& format);
    static int Callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* timeInfo,
                        unsigned long statusFlags, void* self);
    static void Finished(void* self);
    void Fill(uint8_t* out, uint32_t n);

    const PcmFormat format_;
    void* stream_ = nullptr;
    std::mutex lock_;
    std::deque<OutputBlock*> queue_;
    uint32_t offset_ = 0;
    bool paused_ = false;
    std::atomic<bool> closing_ = false;
    std::atomic<bool> failed_ = false;
};

}  // namespace platform::audio
