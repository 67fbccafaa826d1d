#include "platform/audio/NullAudioSystem.h"

#include "platform/audio/NullSoundOutput.h"

namespace platform::audio {

std::unique_ptr<SoundInput> NullAudioSystem::OpenInput(const PcmFormat&, SoundInput::Handlers, std::string* error)
{
    if (error != nullptr) *error = "no capture device";
    return nullptr;
}

std::unique_ptr<SoundOutput> NullAudioSystem::OpenOutput(const PcmFormat& format, std::string*)
{
    return std::make_unique<NullSoundOutput>(format);
}

}  // namespace platform::audio
