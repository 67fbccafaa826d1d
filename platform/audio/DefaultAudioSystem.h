#pragma once

#include <memory>

namespace platform::audio {

class AudioSystem;

// The machine's sound: PortAudio, falling back to the null devices where it
// has no card; the null devices alone when KORVATH_NULL_AUDIO is set to
// anything but "0" (the test environment sets it).
std::shared_ptr<AudioSystem> DefaultAudioSystem();

}  // namespace platform::audio
