#pragma once

#include "platform/audio/PcmFormat.h"
#include "platform/audio/SoundInput.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace platform::audio {

class ScriptedAudio;

// The capture device of ScriptedAudio.
class ScriptedSoundInput final : public SoundInput {
public:
    ScriptedSoundInput(ScriptedAudio& owner, const PcmFormat& format, Handlers handlers, bool stalled);
    ~ScriptedSoundInput() override;
    ScriptedSoundInput(const ScriptedSoundInput&) = delete;
    ScriptedSoundInput& operator=(const ScriptedSoundInput&) = delete;

    void AddBuffer(CaptureBuffer& buffer) override;
    bool Start() override;
    void Stop() override;
    void Reset() override;
    uint64_t DroppedBytes() const override { return dropped_; }

    uint32_t Feed(const uint8_t* bytes, uint32_t n);
    void Fail(const std::string& reason);
    void SetStalled(bool stalled) { stalled_ = stalled; }
    bool Running() const { return running_; }
    size_t Queued() const;

private:
    ScriptedAudio& owner_;
    const PcmFormat format_;
    Handlers handlers_;
    mutable std::mutex lock_;
    std::deque<CaptureBuffer*> queue_;
    std::atomic<bool> running_ = false;
    std::atomic<bool> stalled_ = false;
    std::atomic<bool> failed_ = false;
    std::atomic<uint64_t> dropped_ = 0;
};

}  // namespace platform::audio
