#include "replay/app/LibraryConfig.h"

#include "platform/audio/DefaultAudioSystem.h"

#include <cstdlib>
#include <string>

namespace quillbay {
namespace {

// The deployment's values, with the ping port taken from KORVATH_PING_PORT
// when it holds a port number (the local stand-in's echo may listen
// elsewhere).
LibraryConfig Defaults()
{
    LibraryConfig config;
    if (const char* text = std::getenv("KORVATH_PING_PORT")) {
        char* end = nullptr;
        const unsigned long port = std::strtoul(text, &end, 10);
        if (end != text && *end == '\0' && port >= 1 && port <= 65535) config.settings.pingPort = static_cast<uint16_t>(port);
    }
    return config;
}

}  // namespace

LibraryConfig& Config()
{
    static LibraryConfig config = Defaults();
    return config;
}

void ResetConfig() { Config() = Defaults(); }

std::shared_ptr<platform::audio::AudioSystem> AudioSystemFor(const LibraryConfig& config)
{
    return config.makeAudioSystem ? config.makeAudioSystem() : platform::audio::DefaultAudioSystem();
}

}  // namespace quillbay
