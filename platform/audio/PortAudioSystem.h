#pragma once

#include "platform/audio/AudioSystem.h"

#include <string>

namespace platform::audio {

// The machine's card through PortAudio. ALSA and JACK report their trouble on
// standard error by default; their error hooks are set before PortAudio
// starts so that nothing reaches the host program's output. Where PortAudio
// cannot open a playback device, output goes to a null device instead;
// capture has no such stand-in.
class PortAudioSystem final : public AudioSystem {
public:
    PortAudioSystem();
    ~PortAudioSystem() override;
    PortAudioSystem(const PortAudioSystem&) = delete;
    PortAudioSystem& operator=(const PortAudioSystem&) = delete;

    std::unique_ptr<SoundInput> OpenInput(const PcmFormat& format, SoundInput::Handlers handlers,
                                          std::string* error) override;
    std::unique_ptr<SoundOutput> OpenOutput(const PcmFormat& format, std::string* error) override;

    // Empty when PortAudio started.
    const std::string& StartError() const { return startError_; }

private:
    bool started_ = false;
    std::string startError_;
};

}  // namespace platform::audio
