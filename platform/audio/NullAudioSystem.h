#pragma once

#include "platform/audio/AudioSystem.h"

#include <string>

namespace platform::audio {

// No card: playback goes to a null output that consumes blocks silently in
// real time. There is no capture device, unless a raw PCM file is named
// (interleaved 16-bit, in the format the input is opened with): then each
// opened input plays that file once in real time, then silence.
class NullAudioSystem final : public AudioSystem {
public:
    NullAudioSystem() = default;
    explicit NullAudioSystem(std::string inputFile) : inputFile_(std::move(inputFile)) {}

    std::unique_ptr<SoundInput> OpenInput(const PcmFormat& format, SoundInput::Handlers handlers,
                                          std::string* error) override;
    std::unique_ptr<SoundOutput> OpenOutput(const PcmFormat& format, std::string* error) override;

private:
    std::string inputFile_;
};

}  // namespace platform::audio
