#include "replay/voice/OggPlayer.h"

#include "replay/support/Library.h"

#include <algorithm>

namespace quillbay {
namespace {

constexpr uint8_t kOk = 0;
constexpr uint8_t kNoStream = 254;
constexpr uint8_t kBadArguments = 255;

}  // namespace

OggPlayer::Stream* OggPlayer::Find(int32_t sign)
{
    auto it = std::find_if(streams_.begin(), streams_.end(), [sign](const Stream& s) { return s.sign == sign; });
    return it == streams_.end() ? nullptr : &*it;
}

const OggPlayer::Stream* OggPlayer::Find(int32_t sign) const
{
    return const_cast<OggPlayer*>(this)->Find(sign);
}

uint8_t OggPlayer::Take(int32_t sign, const uint8_t* data, uint32_t length)
{
    std::lock_guard guard(lock_);
    if (data == nullptr || length == 0) return kBadArguments;
    Stream* stream = Find(sign);
    if (stream == nullptr) {
        if (streams_.size() >= kMaxStreams) return kNoStream;
        stream = &streams_.emplace_back(Stream{sign, 0, false});
    }
    // Nothing decodes the bytes: they are counted and let go.
    stream->bytes += length;
    return kOk;
}

uint8_t OggPlayer::OggPlayerPushHead(int32_t sign, const uint8_t* data, uint32_t length)
{
    return Take(sign, data, length);
}

uint8_t OggPlayer::OggPlayerAddData(int32_t sign, const uint8_t* data, uint32_t length)
{
    return Take(sign, data, length);
}

uint8_t OggPlayer::OggPlayerPlay(int32_t sign)
{
    std::lock_guard guard(lock_);
    Stream* stream = Find(sign);
    if (stream == nullptr) return kBadArguments;
    stream->playRequested = true;
    return kNoStream;
}

uint8_t OggPlayer::OggPlayerSetVolume(int32_t volume)
{
    LogLine("OggPlayerSetVolume volume=%d", volume);
    std::lock_guard guard(lock_);
    volume_ = std::clamp(volume, 0, 100);
    return kOk;
}

uint8_t OggPlayer::OggPlayerPause(int32_t sign)
{
    std::lock_guard guard(lock_);
    auto it = std::find_if(streams_.begin(), streams_.end(), [sign](const Stream& s) { return s.sign == sign; });
    if (it == streams_.end()) return kBadArguments;
    streams_.erase(it);
    return kOk;
}

int32_t OggPlayer::Volume() const
{
    std::lock_guard guard(lock_);
    return volume_;
}

std::vector<int32_t> OggPlayer::Signs() const
{
    std::lock_guard guard(lock_);
    std::vector<int32_t> signs;
    for (const Stream& s : streams_) signs.push_back(s.sign);
    return signs;
}

uint32_t OggPlayer::BytesTaken(int32_t sign) const
{
    std::lock_guard guard(lock_);
    const Stream* stream = Find(sign);
    return stream == nullptr ? 0 : stream->bytes;
}

}  // namespace quillbay
