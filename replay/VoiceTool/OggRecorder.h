#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace quillbay {

// The microphone recorder and Vorbis encoder. This build has no capture
// device behind it: OggRecorderInit reports the failure, and every recording
// then starts without header pages and collects no audio, which the sound
// containers handle as a recording without a header pack.
class OggRecorder {
public:
    OggRecorder() = default;
    OggRecorder(const OggRecorder&) = delete;
    OggRecorder& operator=(const OggRecorder&) = delete;

    // 0 success, 1 failure (no capture device).
    int32_t OggRecorderInit(int32_t channels, int32_t rate, float quality);
    // Starts a recording; returns its header pages (none when the recorder is
    // already recording or was not set up).
    std::vector<uint8_t> OggRecorderStart();
    // 0 when a recording was stopped, 1 when none was running.
    int32_t OggRecorderStop();
    bool Recording() const;
    // The audio pages encoded since the last take, emptied in the same step.
    std::vector<uint8_t> TakeEncodedOutput();

private:
    mutable std::mutex lock_;
    bool initialised_ = false;
    bool recording_ = false;
    std::vector<uint8_t> encodedOutput_;
};

}  // namespace quillbay
