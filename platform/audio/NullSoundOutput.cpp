/*
 * Stands in for a sound card by timing blocks instead of playing them. Write queues a block and
 * wakes the worker in Run, which waits out the front block's playing time, sets done and pops it.
 * lock_ guards the queue and the flags, and the wait releases it, so the other calls get in while
 * a block plays.
 */
#include "platform/audio/NullSoundOutput.h"

#include "platform/audio/OutputBlock.h"

#include <algorithm>
#include <chrono>

namespace platform::audio {

NullSoundOutput::NullSoundOutput(const PcmFormat& format) : format_(format)
{
    thread_ = std::thread([this] { Run(); });
}

NullSoundOutput::~NullSoundOutput()
{
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // The worker has ended by now, so the blocks left can be marked done for their owner.
    Reset();
}

bool NullSoundOutput::Write(OutputBlock& block)
{
    {
        std::lock_guard guard(lock_);
        queue_.push_back(&block);
    }
    wake_.notify_all();
    return true;
}

void NullSoundOutput::Pause()
{
    std::lock_guard guard(lock_);
    paused_ = true;
}

void NullSoundOutput::Restart()
{
    {
        std::lock_guard guard(lock_);
        paused_ = false;
    }
    wake_.notify_all();
}

void NullSoundOutput::Reset()
{
    std::lock_guard guard(lock_);
    for (OutputBlock* block : queue_) block->done = true;
    queue_.clear();
}

void NullSoundOutput::Run()
{
    const int64_t bytesPerSecond = std::max<int64_t>(1, int64_t{format_.rate} * format_.BlockAlign());
    const auto blockTime = std::chrono::microseconds(int64_t{OutputBlock::kBytes} * 1'000'000 / bytesPerSecond);
    std::unique_lock guard(lock_);
    while (!stopping_) {
        if (paused_ || queue_.empty()) {
            wake_.wait(guard);
            continue;
        }
        // The front block plays for its time unless the output is paused,
        // reset or closed meanwhile.
        OutputBlock* playing = queue_.front();
        // Pause and Reset send no wake-up; the predicate is evaluated again when the time is up,
        // so a block that is paused or gone by then is not marked done.
        const bool interrupted = wake_.wait_for(guard, blockTime, [&] {
            return stopping_ || paused_ || queue_.empty() || queue_.front() != playing;
        });
        if (interrupted) continue;
        playing->done = true;
        queue_.pop_front();
    }
}

}  // namespace platform::audio
