#pragma once

#include "platform/audio/SoundInput.h"

#include <memory>
#include <string>

namespace platform::audio {

class SoundOutput;
struct PcmFormat;

// Where sound devices come from. Closing a device is destroying it: once its
// destructor returns, it touches none of the buffers or blocks it was given.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    // The capture device in `format`, stopped; nullptr with *error set when
    // there is none.
    virtual std::unique_ptr<SoundInput> OpenInput(const PcmFormat& format, SoundInput::Handlers handlers,
                                                  std::string* error) = 0;
    // The playback device in `format`, running; nullptr with *error set when
    // there is none.
    virtual std::unique_ptr<SoundOutput> OpenOutput(const PcmFormat& format, std::string* error) = 0;
};

}  // namespace platform::audio
