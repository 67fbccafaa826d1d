#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace quillbay {

// The voice player: up to eight streams keyed by the sign of the sound
// container that feeds them, one volume for all. This build has no decoder or
// output device behind it: streams take their bytes and keep count of them,
// but none is ever opened, so OggPlayerPlay answers 254 (not opened) and
// nothing sounds.
class OggPlayer {
public:
    static constexpr int kMaxStreams = 8;

    uint8_t OggPlayerPushHead(int32_t sign, const uint8_t* data, uint32_t length);
    uint8_t OggPlayerAddData(int32_t sign, const uint8_t* data, uint32_t length);
    uint8_t OggPlayerPlay(int32_t sign);
    uint8_t OggPlayerSetVolume(int32_t volume);
    // Removes the stream of `sign`.
    uint8_t OggPlayerPause(int32_t sign);

    int32_t Volume() const;
    // The signs of the streams, in creation order.
    std::vector<int32_t> Signs() const;
    // Bytes the stream of `sign` has taken in all (0 when it has none).
    uint32_t BytesTaken(int32_t sign) const;

private:
    struct Stream {
        int32_t sign = 0;
        uint32_t bytes = 0;
        bool playRequested = false;
    };
    uint8_t Take(int32_t sign, const uint8_t* data, uint32_t length);
    Stream* Find(int32_t sign);
    const Stream* Find(int32_t sign) const;

    mutable std::mutex lock_;
    std::vector<Stream> streams_;
    int32_t volume_ = 100;
};

}  // namespace quillbay
