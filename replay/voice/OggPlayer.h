#pragma once

#include "replay/support/ThreadStarter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::audio {
class AudioSystem;
}

namespace quillbay {

class OggStreamPlayer;

// The voice player: up to eight Ogg Vorbis streams keyed by the sign of the
// sound container that feeds them. Each stream keeps its bytes in a ring of
// 65,536 bytes; the player's thread opens a stream's decoder once header
// pages wait and hands the decoder everything waiting, every 10 ms while
// bytes wait to be opened or decoded; with none it sleeps until a push. One
// lock guards the streams, their rings and their decoders.
class OggPlayer {
public:
    static constexpr int MAX_NUM = 8;
    static constexpr uint32_t kRingBytes = 65536;
    // The most header bytes a stream takes (the recorder makes at most 12,287).
    static constexpr uint32_t kHeadLimit = 12292;

    explicit OggPlayer(std::shared_ptr<platform::audio::AudioSystem> audio = nullptr);
    // OggPlayerDestroy.
    ~OggPlayer();
    OggPlayer(const OggPlayer&) = delete;
    OggPlayer& operator=(const OggPlayer&) = delete;

    // Starts the player thread; false when it could not be started.
    bool Start(const ThreadStarter& startThread);

    // 0 stored; 253 ring overflow; 254 no free stream; 255 bad arguments
    // (or, for a header, more than 12,292 bytes).
    uint8_t OggPlayerPushHead(int32_t sign, const uint8_t* data, uint32_t length);
    uint8_t OggPlayerAddData(int32_t sign, const uint8_t* data, uint32_t length);
    // 0 playing; 254 stream not yet opened; 255 no such stream.
    uint8_t OggPlayerPlay(int32_t sign);
    uint8_t OggPlayerSetVolume(int32_t volume);
    // Removes the stream of `sign`: 0, or 255 when there is none.
    uint8_t OggPlayerPause(int32_t sign);
    // One pass of the player thread: opens waiting headers, decodes waiting
    // bytes, restarts outputs.
    void OggPlayerTick();

    // The volume last set (clamped).
    int32_t Volume() const;
    // The signs of the streams, in creation order.
    std::vector<int32_t> Signs() const;
    // Bytes waiting in the stream of `sign` (0 when it has none).
    uint32_t BuffLen(int32_t sign) const;
    bool StreamOpened(int32_t sign) const;
    uint8_t PlayFlags(int32_t sign) const;
    // Output blocks of the stream's decoder, the one being filled included.
    int32_t DecoderBlocks(int32_t sign) const;
    // True while the player's thread sleeps with nothing to open or decode.
    bool Resting() const { return resting_; }

private:
    struct Slot;
    enum class Kind { kHead, kData };

    uint8_t Push(Kind kind, int32_t sign, const uint8_t* data, uint32_t length);
    Slot* Find(int32_t sign) const;
    uint8_t OpenHead(Slot& slot);
    void Decode(Slot& slot);
    void Run();
    // Whether a tick has bytes to open or decode, under lock_.
    bool AnyWork() const;
    // Tells the player's thread whether a tick has work; taken under lock_,
    // which is always taken before wakeLock_.
    void UpdateWork();

    std::shared_ptr<platform::audio::AudioSystem> audio_;
    mutable std::mutex lock_;
    std::vector<std::unique_ptr<Slot>> streams_;
    int32_t volume_ = 100;
    const int32_t defaultVolume_ = 100;

    std::mutex wakeLock_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    bool hasWork_ = false;
    std::atomic<bool> resting_ = false;
    std::thread thread_;
};

}  // namespace quillbay
