/*
 * Stands in for sound hardware: the input plays a recording read from a file, and the output is a
 * NullSoundOutput that needs no device.
 */
#include "platform/audio/NullAudioSystem.h"

#include "platform/audio/NullSoundInput.h"
#include "platform/audio/NullSoundOutput.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace platform::audio {

std::unique_ptr<SoundInput> NullAudioSystem::OpenInput(const PcmFormat& format, SoundInput::Handlers handlers,
                                                       std::string* error)
{
    if (inputFile_.empty()) {
        // The caller may pass no error string.
        if (error != nullptr) *error = "no capture device";
        return nullptr;
    }
    std::ifstream file(inputFile_, std::ios::binary);
    if (!file) {
        if (error != nullptr) *error = "no capture device: cannot read \"" + inputFile_ + "\"";
        return nullptr;
    }
    // The whole file is read into memory here, so the input does not depend on it afterwards.
    std::vector<uint8_t> recording{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return std::make_unique<NullSoundInput>(format, std::move(recording), std::move(handlers));
}

// Never returns nullptr, so the error parameter stays unused.
std::unique_ptr<SoundOutput> NullAudioSystem::OpenOutput(const PcmFormat& format, std::string*)
{
    return std::make_unique<NullSoundOutput>(format);
}

}  // namespace platform::audio
