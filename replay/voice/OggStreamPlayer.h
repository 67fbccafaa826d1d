#pragma once

#include "platform/audio/OutputBlock.h"
#include "platform/audio/PcmFormat.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

namespace platform::audio {
class AudioSystem;
class SoundOutput;
}  // namespace platform::audio

namespace quillbay {

// Turns one Ogg Vorbis voice stream into sound: opened with the stream's
// header pages, it decodes whatever Ogg bytes it is given, converts the
// samples to 16-bit PCM at the set volume and writes them in blocks of
// 4,096 bytes to an output device of its own, opened in the stream's format.
// The newest decoder also copies its PCM to "decoder.pcm" under the host
// folder. Not thread-safe: the voice player calls it under its own lock.
class OggStreamPlayer {
public:
    static constexpr uint32_t kBlockBytes = platform::audio::OutputBlock::kBytes;
    // Blocks written but not yet played; beyond this decoded sound is dropped
    // (about 12 s of 11,025 Hz stereo).
    static constexpr size_t kMaxQueuedBlocks = 128;

    explicit OggStreamPlayer(platform::audio::AudioSystem* audio);
    ~OggStreamPlayer();
    OggStreamPlayer(const OggStreamPlayer&) = delete;
    OggStreamPlayer& operator=(const OggStreamPlayer&) = delete;

    // 0 opened (output paused); 255 the header pages are not a Vorbis stream
    // or the output device cannot be opened (DeviceFailed() tells which).
    uint8_t OpenStream(uint32_t length, const uint8_t* data);
    // 0 done (corrupt pages are skipped); 255 not opened or length 0.
    uint8_t DecodeData(uint32_t length, const uint8_t* data);
    // 0 done; 254 no data; 255 not opened. `length` in bytes.
    uint8_t WritePcm(int16_t* pcm, uint32_t length);
    // Frees the blocks the device has played.
    void FreePlayBuff();
    void SetVolume(int32_t volume);
    void RestartOutput();
    void PauseOutput();

    bool Opened() const { return opened_; }
    bool DeviceFailed() const { return deviceFailed_; }
    int32_t Volume() const { return volume_; }
    double Gain() const { return gain_; }
    // Blocks in the list, the one being filled included.
    int32_t NowUsedDataBufferNum() const { return static_cast<int32_t>(blocks_.size()); }
    platform::audio::PcmFormat Format() const { return format_; }

    // floor(x * 32767 + 0.5), clipped to 16 bits, interleaved; true when a
    // sample was clipped.
    static bool ConvertSamples(const float* const* pcm, int channels, int frames, int16_t* out);
    // A sample at `gain`, truncated toward zero.
    static int16_t Scale(int16_t sample, double gain);

private:
    bool NextHeaderPage(ogg_page& page, const uint8_t* data, uint32_t length, uint32_t& fed);
    void Feed(const uint8_t* data, uint32_t n);
    // Decodes every whole page waiting in the sync state; false at the end
    // of the stream.
    bool DrainPages();
    void DecodePackets();
    void OutputFailed();
    bool WritesPcmCopy() const;

    platform::audio::AudioSystem* audio_;
    std::unique_ptr<platform::audio::SoundOutput> output_;
    platform::audio::PcmFormat format_;
    bool opened_ = false;
    bool ended_ = false;
    bool deviceFailed_ = false;
    bool backlogLogged_ = false;
    int32_t volume_ = 100;
    double gain_ = 1.0;

    // Played blocks at the front, the block being filled at the back.
    std::deque<std::unique_ptr<platform::audio::OutputBlock>> blocks_;
    uint32_t fill_ = 0;

    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    bool streamInit_ = false;
    bool synthesisInit_ = false;
    std::vector<int16_t> converted_;

    uint64_t generation_ = 0;
    std::FILE* pcmCopy_ = nullptr;
};

}  // namespace quillbay
