#include "platform/audio/ScriptedSoundOutput.h"

#include "platform/audio/OutputBlock.h"
#include "platform/audio/ScriptedAudio.h"

#include <vector>

namespace platform::audio {

ScriptedSoundOutput::ScriptedSoundOutput(ScriptedAudio& owner, const PcmFormat& format, bool stalled)
    : owner_(owner), format_(format), stalled_(stalled)
{
}

ScriptedSoundOutput::~ScriptedSoundOutput()
{
    owner_.Forget(this);
    Reset();
}

bool ScriptedSoundOutput::Write(OutputBlock& block)
{
    if (failed_) return false;
    {
        std::lock_guard guard(lock_);
        queue_.push_back(&block);
    }
    PlayQueued();
    return true;
}

void ScriptedSoundOutput::Pause()
{
    std::lock_guard guard(lock_);
    paused_ = true;
}

void ScriptedSoundOutput::Restart()
{
    {
        std::lock_guard guard(lock_);
        paused_ = false;
    }
    PlayQueued();
}

void ScriptedSoundOutput::Reset()
{
    std::lock_guard guard(lock_);
    for (OutputBlock* block : queue_) block->done = true;
    queue_.clear();
}

std::string ScriptedSoundOutput::FailureReason() const
{
    return failed_ ? "scripted playback device failed" : std::string();
}

void ScriptedSoundOutput::Fail()
{
    failed_ = true;
    Reset();
}

void ScriptedSoundOutput::SetStalled(bool stalled)
{
    {
        std::lock_guard guard(lock_);
        stalled_ = stalled;
    }
    PlayQueued();
}

size_t ScriptedSoundOutput::Queued() const
{
    std::lock_guard guard(lock_);
    return queue_.size();
}

void ScriptedSoundOutput::PlayQueued()
{
    std::vector<OutputBlock*> playing;
    {
        std::lock_guard guard(lock_);
        if (paused_ || stalled_) return;
        playing.assign(queue_.begin(), queue_.end());
        queue_.clear();
    }
    // A block belongs to its writer again once done is set.
    for (OutputBlock* block : playing) {
        owner_.RecordPlayed(format_, block->data.data(), OutputBlock::kBytes);
        block->done = true;
    }
}

}  // namespace platform::audio
