#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/audio/PcmFormat.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace platform::audio {

class ScriptedSoundInput;
class ScriptedSoundOutput;

// Devices a test drives. The capture device takes the PCM the test feeds,
// on the test's thread, and hands buffers back as they fill. Playback devices
// play each block at once when written (unless paused or stalled) and record
// it with its format. Either can be made to fail or stall on demand.
class ScriptedAudio final : public AudioSystem {
public:
    struct PlayedBlock {
        PcmFormat format;
        std::vector<uint8_t> bytes;
    };

    ScriptedAudio();
    ~ScriptedAudio() override;
    ScriptedAudio(const ScriptedAudio&) = delete;
    ScriptedAudio& operator=(const ScriptedAudio&) = delete;

    std::unique_ptr<SoundInput> OpenInput(const PcmFormat& format, SoundInput::Handlers handlers,
                                          std::string* error) override;
    std::unique_ptr<SoundOutput> OpenOutput(const PcmFormat& format, std::string* error) override;

    // Capture. Feed gives the running input `n` bytes; the bytes for which
    // no buffer is queued are dropped. Returns the bytes taken.
    uint32_t Feed(const uint8_t* bytes, uint32_t n);
    void FailInput(const std::string& reason);
    // A stalled input hands nothing back at stop or reset.
    void StallInput(bool stalled);
    bool InputOpen() const;
    bool InputRunning() const;
    size_t QueuedInputBuffers() const;
    uint64_t DroppedInputBytes() const;
    uint32_t InputOpenCount() const;

    // Playback. A stalled output keeps what it is given and plays nothing.
    void StallOutputs(bool stalled);
    // Every open output fails now; later ones open normally.
    void FailOutputs();
    std::vector<PlayedBlock> Played() const;
    size_t QueuedOutputBlocks() const;
    size_t OpenOutputs() const;
    // The formats outputs were opened with, in order.
    std::vector<PcmFormat> OpenedFormats() const;

    // Opening fails while these are set.
    void SetInputUnavailable(bool unavailable);
    void SetOutputUnavailable(bool unavailable);

    // Called by the devices.
    void Forget(const ScriptedSoundInput* input);
    void Forget(const ScriptedSoundOutput* output);
    void RecordPlayed(const PcmFormat& format, const uint8_t* bytes, uint32_t n);

private:
    mutable std::recursive_mutex lock_;
    ScriptedSoundInput* input_ = nullptr;
    std::vector<ScriptedSoundOutput*> outputs_;
    std::vector<PlayedBlock> played_;
    std::vector<PcmFormat> openedFormats_;
    bool inputUnavailable_ = false;
    bool outputUnavailable_ = false;
    bool inputStalled_ = false;
    bool outputsStalled_ = false;
    uint32_t inputOpenCount_ = 0;
};

}  // namespace platform::audio
