/*
 * Links a test to the devices the program opens. The opening calls create devices and keep plain
 * pointers to them; the test then feeds, stalls or fails them through this class and reads back
 * counts, formats and played blocks. The pointers own nothing: a device leaves through Forget, so
 * this object must outlive its devices. lock_ is held during calls into the devices and is
 * recursive, so a handler run by Feed or FailInput can call back here on the same thread, but must
 * not wait for another thread that needs lock_.
 */
#include "platform/audio/ScriptedAudio.h"

#include "platform/audio/ScriptedSoundInput.h"
#include "platform/audio/ScriptedSoundOutput.h"

#include <algorithm>

namespace platform::audio {

ScriptedAudio::ScriptedAudio() = default;

ScriptedAudio::~ScriptedAudio() = default;

std::unique_ptr<SoundInput> ScriptedAudio::OpenInput(const PcmFormat& format, SoundInput::Handlers handlers,
                                                     std::string* error)
{
    std::lock_guard guard(lock_);
    // One input can be open at a time; the next open can succeed once the first has called Forget
    // from its destructor.
    if (inputUnavailable_ || input_ != nullptr) {
        if (error != nullptr) *error = "scripted capture device unavailable";
        return nullptr;
    }
    // The current stall setting goes in here, so StallInput also holds for inputs opened later.
    auto input = std::make_unique<ScriptedSoundInput>(*this, format, std::move(handlers), inputStalled_);
    input_ = input.get();
    ++inputOpenCount_;
    return input;
}

std::unique_ptr<SoundOutput> ScriptedAudio::OpenOutput(const PcmFormat& format, std::string* error)
{
    std::lock_guard guard(lock_);
    if (outputUnavailable_) {
        if (error != nullptr) *error = "scripted playback device unavailable";
        return nullptr;
    }
    auto output = std::make_unique<ScriptedSoundOutput>(*this, format, outputsStalled_);
    outputs_.push_back(output.get());
    // Kept after the output is gone, unlike the entry in outputs_.
    openedFormats_.push_back(format);
    return output;
}

uint32_t ScriptedAudio::Feed(const uint8_t* bytes, uint32_t n)
{
    std::lock_guard guard(lock_);
    // A result of 0 can mean that no input is open, that it is not running, or that it had no
    // buffer queued.
    return input_ == nullptr ? 0 : input_->Feed(bytes, n);
}

void ScriptedAudio::FailInput(const std::string& reason)
{
    std::lock_guard guard(lock_);
    if (input_ != nullptr) input_->Fail(reason);
}

void ScriptedAudio::StallInput(bool stalled)
{
    std::lock_guard guard(lock_);
    inputStalled_ = stalled;
    if (input_ != nullptr) input_->SetStalled(stalled);
}

bool ScriptedAudio::InputOpen() const
{
    std::lock_guard guard(lock_);
    return input_ != nullptr;
}

bool ScriptedAudio::InputRunning() const
{
    std::lock_guard guard(lock_);
    return input_ != nullptr && input_->Running();
}

size_t ScriptedAudio::QueuedInputBuffers() const
{
    std::lock_guard guard(lock_);
    return input_ == nullptr ? 0 : input_->Queued();
}

uint64_t ScriptedAudio::DroppedInputBytes() const
{
    std::lock_guard guard(lock_);
    // The count belongs to the open input, so it reads 0 once that input is closed.
    return input_ == nullptr ? 0 : input_->DroppedBytes();
}

uint32_t ScriptedAudio::InputOpenCount() const
{
    std::lock_guard guard(lock_);
    return inputOpenCount_;
}

void ScriptedAudio::StallOutputs(bool stalled)
{
    std::lock_guard guard(lock_);
    outputsStalled_ = stalled;
    for (ScriptedSoundOutput* output : outputs_) output->SetStalled(stalled);
}

void ScriptedAudio::FailOutputs()
{
    std::lock_guard guard(lock_);
    for (ScriptedSoundOutput* output : outputs_) output->Fail();
}

std::vector<ScriptedAudio::PlayedBlock> ScriptedAudio::Played() const
{
    std::lock_guard guard(lock_);
    // The list is copied under the lock and never cleared, so blocks seen in an earlier call
    // appear again.
    return played_;
}

size_t ScriptedAudio::QueuedOutputBlocks() const
{
    std::lock_guard guard(lock_);
    size_t queued = 0;
    for (const ScriptedSoundOutput* output : outputs_) queued += output->Queued();
    return queued;
}

size_t ScriptedAudio::OpenOutputs() const
{
    std::lock_guard guard(lock_);
    return outputs_.size();
}

std::vector<PcmFormat> ScriptedAudio::OpenedFormats() const
{
    std::lock_guard guard(lock_);
    return openedFormats_;
}

void ScriptedAudio::SetInputUnavailable(bool unavailable)
{
    std::lock_guard guard(lock_);
    // An input that is already open keeps working; only later opens look at this.
    inputUnavailable_ = unavailable;
}

void ScriptedAudio::SetOutputUnavailable(bool unavailable)
{
    std::lock_guard guard(lock_);
    outputUnavailable_ = unavailable;
}

void ScriptedAudio::Forget(const ScriptedSoundInput* input)
{
    std::lock_guard guard(lock_);
    if (input_ == input) input_ = nullptr;
}

void ScriptedAudio::Forget(const ScriptedSoundOutput* output)
{
    std::lock_guard guard(lock_);
    outputs_.erase(std::remove(outputs_.begin(), outputs_.end(), output), outputs_.end());
}

void ScriptedAudio::RecordPlayed(const PcmFormat& format, const uint8_t* bytes, uint32_t n)
{
    std::lock_guard guard(lock_);
    // The bytes are copied, so the record stays valid when the writer reuses its block.
    played_.push_back(PlayedBlock{format, std::vector<uint8_t>(bytes, bytes + n)});
}

}  // namespace platform::audio
