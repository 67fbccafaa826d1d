#pragma once

#include "platform/audio/CaptureBuffer.h"
#include "replay/VoiceTool/PcmChunk.h"
#include "replay/support/ThreadStarter.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

namespace platform::audio {
class AudioSystem;
class SoundInput;
}  // namespace platform::audio

namespace quillbay {

// Captures the microphone and encodes it as an Ogg Vorbis stream, page by
// page. A recording returns its header pages when it starts; its audio pages
// collect in the encoded output until a sound container takes them. Every
// recording is also written to "tmphead_N.ogg" (header pages) and
// "record_N.ogg" (audio pages) under the host folder.
//
// Eight capture buffers circulate between the device and a capture thread of
// the recorder, which encodes them in the order they come back and queues
// them again at once; the device's thread never waits for the encoder. One
// lock guards the encoder and the encoded output.
class OggRecorder {
public:
    static constexpr int kBufferCount = 8;
    // The encoded output never holds more than one pack can carry with its
    // 7-byte head.
    static constexpr uint32_t kEncodedLimit = 65528;
    static constexpr uint32_t kHeaderLimit = 12288;
    static constexpr uint32_t kPageFill = 2048;

    explicit OggRecorder(std::shared_ptr<platform::audio::AudioSystem> audio = nullptr,
                         ThreadStarter startThread = StartSystemThread);
    ~OggRecorder();
    OggRecorder(const OggRecorder&) = delete;
    OggRecorder& operator=(const OggRecorder&) = delete;

    // Opens the capture device and sets the encoder up; 0 success, 1 failure.
    int32_t OggRecorderInit(int32_t channels, int32_t rate, float quality);
    // Starts a recording; returns its header pages (none when the recorder is
    // already recording or not set up).
    std::vector<uint8_t> OggRecorderStart();
    // Ends the recording: what the device still holds is encoded, then the
    // end of the stream. With keepFinalPages those last pages stay in the
    // encoded output for one more take; otherwise the output is emptied.
    // 0 when a recording was stopped, 1 when none was running.
    int32_t OggRecorderStop(bool keepFinalPages = false);
    // Encodes `length` bytes of interleaved 16-bit PCM of the set-up channel
    // count; length 0 ends the stream. 0 done, 1 no PCM given.
    uint8_t OggSoundEncode(const uint8_t* pcm, uint32_t length);

    bool Recording() const;
    // The audio pages encoded since the last take, emptied in the same step.
    std::vector<uint8_t> TakeEncodedOutput();
    uint32_t PcmFill() const;
    // The files of the latest recording ("" before the first).
    std::string RecordFilePath() const;
    std::string HeaderFilePath() const;

private:
    bool OpenDevice();
    void CaptureLoop();
    void BufferReturned(platform::audio::CaptureBuffer& buffer);
    void DeviceFailed(const std::string& reason);
    void HandleBuffer(platform::audio::CaptureBuffer& buffer);
    bool WaitForCaptureIdle();
    uint8_t EncodeLocked(const uint8_t* pcm, uint32_t length);
    void TakePage(const ogg_page& page);
    void FinishLocked(bool keepFinalPages);
    void CloseRecordFile();

    std::shared_ptr<platform::audio::AudioSystem> audio_;
    ThreadStarter startThread_;

    // Start, stop and destruction one at a time.
    std::mutex control_;
    // The encoder, the encoded output and the device handle.
    mutable std::mutex lock_;
    std::unique_ptr<platform::audio::SoundInput> input_;
    bool encoderReady_ = false;
    bool recording_ = false;
    bool destroying_ = false;
    int32_t channels_ = 0;
    int32_t rate_ = 0;
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
    bool streamOpen_ = false;
    PcmChunk chunk_;
    std::vector<uint8_t> encoded_;
    std::vector<uint8_t> header_;
    bool encodedLossLogged_ = false;
    bool captureLossLogged_ = false;
    uint64_t droppedSeen_ = 0;
    std::FILE* recordFile_ = nullptr;
    std::string recordPath_;
    std::string headerPath_;
    std::minstd_rand serials_;

    std::array<platform::audio::CaptureBuffer, kBufferCount> buffers_{};
    // Buffers handed back by the device, waiting for the capture thread.
    std::mutex queueLock_;
    std::condition_variable queueChanged_;
    std::deque<platform::audio::CaptureBuffer*> returned_;
    bool busy_ = false;
    bool stopThread_ = false;
    bool deviceFailed_ = false;
    std::string failureReason_;
    std::thread thread_;
};

}  // namespace quillbay
