/*
 * Keeps PortAudio started for the object's lifetime and opens devices through it. The constructor
 * stores a start failure in startError_ instead of throwing; OpenInput then reports it, while
 * OpenOutput turns to a silent output.
 */
#include "platform/audio/PortAudioSystem.h"

#include "platform/audio/NullSoundOutput.h"
#include "platform/audio/PortAudioInput.h"
#include "platform/audio/PortAudioOutput.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>

namespace platform::audio {
namespace {

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietJack(const char*) {}

// Must run before Pa_Initialize, which already probes both libraries. The hooks hold for the whole
// process.
void SilenceBackends()
{
    snd_lib_error_set_handler(QuietAlsa);
    jack_set_error_function(QuietJack);
    jack_set_info_function(QuietJack);
}

}  // namespace

PortAudioSystem::PortAudioSystem()
{
    SilenceBackends();
    const PaError result = Pa_Initialize();
    started_ = result == paNoError;
    if (!started_) startError_ = std::string("Pa_Initialize failed: ") + Pa_GetErrorText(result);
}

PortAudioSystem::~PortAudioSystem()
{
    // Termination also closes streams still open, so the devices must be destroyed before this
    // object.
    if (started_) Pa_Terminate();
}

std::unique_ptr<SoundInput> PortAudioSystem::OpenInput(const PcmFormat& format, SoundInput::Handlers handlers,
                                                       std::string* error)
{
    if (!started_) {
        if (error != nullptr) *error = startError_;
        return nullptr;
    }
    return PortAudioInput::Open(format, std::move(handlers), error);
}

std::unique_ptr<SoundOutput> PortAudioSystem::OpenOutput(const PcmFormat& format, std::string* error)
{
    if (started_) {
        if (std::unique_ptr<SoundOutput> output = PortAudioOutput::Open(format, error)) return output;
    }
    // A failed open has already written its message, so error can be set although an output is
    // returned.
    return std::make_unique<NullSoundOutput>(format);
}

}  // namespace platform::audio
