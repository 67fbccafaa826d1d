/*
 * Chooses between the null devices and PortAudio from the environment, read anew on each call.
 */
#include "platform/audio/DefaultAudioSystem.h"

#include "platform/audio/NullAudioSystem.h"
#include "platform/audio/PortAudioSystem.h"

#include <cstdlib>
#include <string_view>

namespace platform::audio {

std::shared_ptr<AudioSystem> DefaultAudioSystem()
{
    const char* forceNull = std::getenv("KORVATH_NULL_AUDIO");
    // An empty value counts as unset; "false" or "00" still selects the null devices.
    if (forceNull != nullptr && *forceNull != 0 && std::string_view(forceNull) != "0") {
        const char* inputFile = std::getenv("KORVATH_NULL_AUDIO_INPUT");
        return std::make_shared<NullAudioSystem>(inputFile == nullptr ? "" : inputFile);
    }
    return std::make_shared<PortAudioSystem>();
}

}  // namespace platform::audio
