#pragma once

#include <memory>

namespace platform::audio {

class AudioSystem;

// The machine's sound: PortAudio, falling back to the null devices where it
// has no card; the null devices alone when KORVATH_NULL_AUDIO is set to
// anything but "0" (the test environment sets it). With the null devices,
// KORVATH_NULL_AUDIO_INPUT may name a raw PCM file (16-bit, 2 channels,
// 11,025 Hz, as the voice recorder captures) that their input plays once
// in place of a microphone.
std::shared_ptr<AudioSystem> DefaultAudioSystem();

}  // namespace platform::audio
