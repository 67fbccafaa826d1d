#pragma once

#include "platform/audio/PcmFormat.h"
#include "platform/audio/SoundOutput.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::audio {

// Plays silently: a thread of its own marks each queued block done once the
// block's playing time has passed, so a writer frees blocks as with a card.
class NullSoundOutput final : public SoundOutput {
public:
    explicit NullSoundOutput(const PcmFormat& format);
    ~NullSoundOutput() override;
    NullSoundOutput(const NullSoundOutput&) = delete;
    NullSoundOutput& operator=(const NullSoundOutput&) = delete;

    bool Write(OutputBlock& block) override;
    void Pause() override;
    void Restart() override;
    void Reset() override;
    bool Failed() const override { return false; }
    std::string FailureReason() const override { return {}; }

private:
    void Run();

    const PcmFormat format_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<OutputBlock*> queue_;
    bool paused_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform::audio
