#pragma once

#include "platform/audio/PcmFormat.h"
#include "platform/audio/SoundOutput.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace platform::audio {

class ScriptedAudio;

// A playback device of ScriptedAudio.
class ScriptedSoundOutput final : public SoundOutput {
public:
    ScriptedSoundOutput(ScriptedAudio& owner, const PcmFormat& format, bool stalled);
    ~ScriptedSoundOutput() override;
    ScriptedSoundOutput(const ScriptedSoundOutput&) = delete;
    ScriptedSoundOutput& operator=(const ScriptedSoundOutput&) = delete;

    bool Write(OutputBlock& block) override;
    void Pause() override;
    void Restart() override;
    void Reset() override;
    bool Failed() const override { return failed_; }
    std::string FailureReason() const override;

    void Fail();
    void SetStalled(bool stalled);
    size_t Queued() const;

private:
    // Plays the queued blocks unless paused or stalled.
    void PlayQueued();

    ScriptedAudio& owner_;
    const PcmFormat format_;
    mutable std::mutex lock_;
    std::deque<OutputBlock*> queue_;
    bool paused_ = false;
    bool stalled_ = false;
    std::atomic<bool> failed_ = false;
};

}  // namespace platform::audio
