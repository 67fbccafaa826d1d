/*
 * Turns the runs of samples PortAudio delivers into full capture buffers. Open creates the stream
 * with the object as callback data; once started, Callback passes each run to Take, which fills
 * the front buffer and returns it when full. Stop and Reset first abort the stream through Halt,
 * so no callback is filling buffers while they hand them back. halting_ separates an end that was
 * asked for from one that Finished must report.
 */
#include "platform/audio/PortAudioInput.h"

#include "platform/audio/CaptureBuffer.h"

#include <algorithm>
#include <cstring>
#include <portaudio.h>

namespace platform::audio {

PortAudioInput::PortAudioInput(const PcmFormat& format, Handlers handlers)
    : format_(format), handlers_(std::move(handlers))
{
}

std::unique_ptr<PortAudioInput> PortAudioInput::Open(const PcmFormat& format, Handlers handlers, std::string* error)
{
    // The stream keeps this object's raw pointer, so the object must stay at its address until the
    // stream is closed. If opening fails, stream_ is still null and the destructor closes nothing.
    std::unique_ptr<PortAudioInput> input(new PortAudioInput(format, std::move(handlers)));
    PaStream* stream = nullptr;
    const PaError result = Pa_OpenDefaultStream(&stream, format.channels, 0, paInt16, format.rate,
                                                paFramesPerBufferUnspecified, &PortAudioInput::Callback, input.get());
    if (result != paNoError) {
        if (error != nullptr) *error = "Pa_OpenDefaultStream(input) failed: " + std::to_string(result) + " " +
                                       Pa_GetErrorText(result);
        return nullptr;
    }
    input->stream_ = stream;
    Pa_SetStreamFinishedCallback(stream, &PortAudioInput::Finished);
    return input;
}

PortAudioInput::~PortAudioInput()
{
    Halt();
    if (stream_ != nullptr) Pa_CloseStream(stream_);
}

void PortAudioInput::AddBuffer(CaptureBuffer& buffer)
{
    std::lock_guard guard(lock_);
    buffer.bytesRecorded = 0;
    queue_.push_back(&buffer);
}

bool PortAudioInput::Start()
{
    halting_ = false;
    return Pa_StartStream(stream_) == paNoError;
}

void PortAudioInput::Halt()
{
    // Set before the abort, because the abort itself makes PortAudio call Finished, which would
    // otherwise report a failure.
    halting_ = true;
    if (stream_ != nullptr && Pa_IsStreamStopped(stream_) == 0) Pa_AbortStream(stream_);
}

void PortAudioInput::Stop()
{
    Halt();
    CaptureBuffer* current = nullptr;
    {
        std::lock_guard guard(lock_);
        if (queue_.empty()) return;
        // The front buffer comes back as far as it was filled, possibly with 0 bytes; the others
        // stay queued for the next Start.
        current = queue_.front();
        queue_.pop_front();
    }
    handlers_.bufferReturned(*current);
}

void PortAudioInput::Reset()
{
    Halt();
    std::deque<CaptureBuffer*> returned;
    {
        std::lock_guard guard(lock_);
        returned.swap(queue_);
    }
    for (CaptureBuffer* buffer : returned) handlers_.bufferReturned(*buffer);
}

void PortAudioInput::Take(const uint8_t* bytes, uint32_t n)
{
    while (n > 0) {
        CaptureBuffer* full = nullptr;
        {
            std::lock_guard guard(lock_);
            if (queue_.empty()) {
                dropped_ += n;
                return;
            }
            CaptureBuffer& buffer = *queue_.front();
            // A run of 6,000 bytes puts 4,096 into an empty front buffer and 1,904 into the next
            // one, or drops the 1,904 if none is queued.
            const uint32_t k = std::min(n, CaptureBuffer::kBytes - buffer.bytesRecorded);
            std::memcpy(buffer.data.data() + buffer.bytesRecorded, bytes, k);
            buffer.bytesRecorded += k;
            bytes += k;
            n -= k;
            if (buffer.bytesRecorded == CaptureBuffer::kBytes) {
                full = &buffer;
                queue_.pop_front();
            }
        }
        // lock_ is free by now, so the handler can queue a buffer again with AddBuffer.
        if (full != nullptr) handlers_.bufferReturned(*full);
    }
}

int PortAudioInput::Callback(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*, unsigned long,
                             void* self)
{
    auto* me = static_cast<PortAudioInput*>(self);
    if (input != nullptr) {
        me->Take(static_cast<const uint8_t*>(input), static_cast<uint32_t>(frames * me->format_.BlockAlign()));
    }
    return paContinue;
}

void PortAudioInput::Finished(void* self)
{
    auto* me = static_cast<PortAudioInput*>(self);
    if (me->halting_) return;
    // Set before the handler runs, so the failure is reported once until the next Start.
    me->halting_ = true;
    if (me->handlers_.failed) me->handlers_.failed("the capture stream ended by itself");
}

}  // namespace platform::audio
