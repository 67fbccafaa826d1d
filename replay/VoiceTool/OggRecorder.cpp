#include "replay/VoiceTool/OggRecorder.h"

#include <cstdio>
#include <utility>

namespace quillbay {

int32_t OggRecorder::OggRecorderInit(int32_t, int32_t, float)
{
    std::lock_guard guard(lock_);
    initialised_ = false;
    std::printf("waveInOpen failed!\n");
    std::fflush(stdout);
    return 1;
}

std::vector<uint8_t> OggRecorder::OggRecorderStart()
{
    std::lock_guard guard(lock_);
    if (recording_ || !initialised_) return {};
    recording_ = true;
    return {};
}

int32_t OggRecorder::OggRecorderStop()
{
    std::lock_guard guard(lock_);
    if (!recording_) return 1;
    recording_ = false;
    encodedOutput_.clear();
    return 0;
}

bool OggRecorder::Recording() const
{
    std::lock_guard guard(lock_);
    return recording_;
}

std::vector<uint8_t> OggRecorder::TakeEncodedOutput()
{
    std::lock_guard guard(lock_);
    return std::exchange(encodedOutput_, {});
}

}  // namespace quillbay
