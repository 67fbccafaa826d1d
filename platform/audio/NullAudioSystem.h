#pragma once

#include "platform/audio/AudioSystem.h"

namespace platform::audio {

// No card: there is no capture device, and playback goes to a null output
// that consumes blocks silently in real time.
class NullAudioSystem final : public AudioSystem {
public:
    std::unique_ptr<SoundInput> OpenInput(const PcmFormat& format, SoundInput::Handlers handlers,
                                          std::string* error) override;
    std::unique_ptr<SoundOutput> OpenOutput(const PcmFormat& format, std::string* error) override;
};

}  // namespace platform::audio
