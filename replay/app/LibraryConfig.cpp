#include "replay/app/LibraryConfig.h"

#include "platform/audio/DefaultAudioSystem.h"

namespace quillbay {

LibraryConfig& Config()
{
    static LibraryConfig config;
    return config;
}

void ResetConfig() { Config() = LibraryConfig(); }

std::shared_ptr<platform::audio::AudioSystem> AudioSystemFor(const LibraryConfig& config)
{
    return config.makeAudioSystem ? config.makeAudioSystem() : platform::audio::DefaultAudioSystem();
}

}  // namespace quillbay
