/*
 * Plays queued blocks through a stream that runs from Open until destruction. Write only queues;
 * PortAudio calls Callback for samples, and Fill copies them from the front block, setting done
 * when its last byte is taken. offset_ is the position in the front block, guarded by lock_
 * together with the queue and paused_. If the stream ends without being closed, Finished sets
 * failed_ and releases the queued blocks, after which Write refuses more.
 */
#include "platform/audio/PortAudioOutput.h"

#include "platform/audio/OutputBlock.h"

#include <algorithm>
#include <cstring>
#include <portaudio.h>

namespace platform::audio {

PortAudioOutput::PortAudioOutput(const PcmFormat& format) : format_(format) {}

std::unique_ptr<PortAudioOutput> PortAudioOutput::Open(const PcmFormat& format, std::string* error)
{
    std::unique_ptr<PortAudioOutput> output(new PortAudioOutput(format));
    PaStream* stream = nullptr;
    PaError result = Pa_OpenDefaultStream(&stream, 0, format.channels, paInt16, format.rate,
                                          paFramesPerBufferUnspecified, &PortAudioOutput::Callback, output.get());
    if (result == paNoError) {
        // Stored before the start, so that if starting fails the destructor still closes the
        // stream.
        output->stream_ = stream;
        Pa_SetStreamFinishedCallback(stream, &PortAudioOutput::Finished);
        result = Pa_StartStream(stream);
    }
    if (result != paNoError) {
        if (error != nullptr) *error = "Pa_OpenDefaultStream(output) failed: " + std::to_string(result) + " " +
                                       Pa_GetErrorText(result);
        return nullptr;
    }
    return output;
}

PortAudioOutput::~PortAudioOutput()
{
    // Set first, since aborting also calls Finished, which would take the closing for a failure.
    closing_ = true;
    if (stream_ != nullptr) {
        if (Pa_IsStreamStopped(stream_) == 0) Pa_AbortStream(stream_);
        Pa_CloseStream(stream_);
    }
    Reset();
}

bool PortAudioOutput::Write(OutputBlock& block)
{
    if (failed_) return false;
    std::lock_guard guard(lock_);
    queue_.push_back(&block);
    return true;
}

void PortAudioOutput::Pause()
{
    std::lock_guard guard(lock_);
    // offset_ stays as it is, so Restart goes on in the middle of the block.
    paused_ = true;
}

void PortAudioOutput::Restart()
{
    std::lock_guard guard(lock_);
    paused_ = false;
}

void PortAudioOutput::Reset()
{
    std::lock_guard guard(lock_);
    for (OutputBlock* block : queue_) block->done = true;
    queue_.clear();
    offset_ = 0;
}

std::string PortAudioOutput::FailureReason() const
{
    return failed_ ? "the playback stream ended by itself" : std::string();
}

void PortAudioOutput::Fill(uint8_t* out, uint32_t n)
{
    std::lock_guard guard(lock_);
    while (n > 0) {
        if (paused_ || queue_.empty()) {
            std::memset(out, 0, n);
            return;
        }
        OutputBlock& block = *queue_.front();
        // With offset_ at 3,584 and 1,024 bytes wanted, 512 finish this block and the next block,
        // or silence, supplies the other 512.
        const uint32_t k = std::min(n, OutputBlock::kBytes - offset_);
        std::memcpy(out, block.data.data() + offset_, k);
        out += k;
        n -= k;
        offset_ += k;
        if (offset_ == OutputBlock::kBytes) {
            block.done = true;
            queue_.pop_front();
            offset_ = 0;
        }
    }
}

int PortAudioOutput::Callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*, unsigned long,
                             void* self)
{
    auto* me = static_cast<PortAudioOutput*>(self);
    me->Fill(static_cast<uint8_t*>(output), static_cast<uint32_t>(frames * me->format_.BlockAlign()));
    return paContinue;
}

void PortAudioOutput::Finished(void* self)
{
    auto* me = static_cast<PortAudioOutput*>(self);
    if (me->closing_) return;
    // Set before the blocks are marked done, so a writer that sees its block freed this way also
    // finds Failed true.
    me->failed_ = true;
    me->Reset();
}

}  // namespace platform::audio
