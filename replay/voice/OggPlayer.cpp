#include "replay/voice/OggPlayer.h"

#include "platform/audio/AudioSystem.h"
#include "replay/support/Library.h"
#include "replay/voice/OggStreamPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace quillbay {
namespace {

constexpr uint8_t kOk = 0;
constexpr uint8_t kOpenFailed = 252;
constexpr uint8_t kOverflow = 253;
constexpr uint8_t kNoStream = 254;
constexpr uint8_t kBadArguments = 255;
constexpr auto kTickPeriod = std::chrono::milliseconds(10);

}  // namespace

struct OggPlayer::Slot {
    bool streamOpened = false;
    // Bit 0: play requested; bit 1: output restarted since the decoder opened.
    uint8_t playFlags = 0;
    int32_t sign = 0;
    std::unique_ptr<OggStreamPlayer> decoder;
    std::unique_ptr<uint8_t[]> ring = std::make_unique<uint8_t[]>(kRingBytes);
    uint32_t bufflen = 0;
    uint32_t writePos = 0;
    uint32_t readPos = 0;
    uint32_t headStart = 0;
    uint32_t headLength = 0;
    bool headFailureLogged = false;
    bool overflowLogged = false;
};

OggPlayer::OggPlayer(std::shared_ptr<platform::audio::AudioSystem> audio) : audio_(std::move(audio)) {}

OggPlayer::~OggPlayer()
{
    {
        std::lock_guard guard(wakeLock_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    // Only a thread that was started is waited for.
    if (thread_.joinable()) thread_.join();
    std::lock_guard guard(lock_);
    streams_.clear();
}

bool OggPlayer::Start(const ThreadStarter& startThread)
{
    if (thread_.joinable()) return true;
    return startThread(thread_, [this] { Run(); });
}

void OggPlayer::Run()
{
    for (;;) {
        {
            std::unique_lock guard(wakeLock_);
            // Without bytes to open or decode a tick does nothing: asleep
            // until a push brings some, instead of a hundred empty ticks a
            // second, also for the streams a finished video leaves.
            resting_ = !stopRequested_ && !hasWork_;
            wake_.wait(guard, [this] { return stopRequested_ || hasWork_; });
            resting_ = false;
            if (stopRequested_ || wake_.wait_for(guard, kTickPeriod, [this] { return stopRequested_; })) return;
        }
        OggPlayerTick();
    }
}

bool OggPlayer::AnyWork() const
{
    // Bytes with neither a header to open nor an opened stream wait for a
    // header: no tick can use them.
    return std::any_of(streams_.begin(), streams_.end(), [](const auto& slot) {
        return slot->bufflen > 0 && (slot->headLength > 0 || slot->streamOpened);
    });
}

void OggPlayer::UpdateWork()
{
    const bool work = AnyWork();
    {
        std::lock_guard guard(wakeLock_);
        hasWork_ = work;
    }
    if (work) wake_.notify_all();
}

OggPlayer::Slot* OggPlayer::Find(int32_t sign) const
{
    const size_t count = std::min<size_t>(streams_.size(), MAX_NUM);
    for (size_t i = 0; i < count; ++i) {
        if (streams_[i]->sign == sign) return streams_[i].get();
    }
    return nullptr;
}

uint8_t OggPlayer::OggPlayerPushHead(int32_t sign, const uint8_t* data, uint32_t length)
{
    return Push(Kind::kHead, sign, data, length);
}

uint8_t OggPlayer::OggPlayerAddData(int32_t sign, const uint8_t* data, uint32_t length)
{
    return Push(Kind::kData, sign, data, length);
}

uint8_t OggPlayer::Push(Kind kind, int32_t sign, const uint8_t* data, uint32_t length)
{
    const bool head = kind == Kind::kHead;
    std::lock_guard guard(lock_);
    if (data == nullptr || length == 0) {
        if (head) {
            LogLine("Error in OggPlayerPushHead!传入参数错误 sign=%d point=%p datalen=%d", sign,
                    static_cast<const void*>(data), static_cast<int32_t>(length));
        } else {
            LogLine("Error in OggPlayerAddData!传入参数错误 sign=%d point=%p datalen=%d", sign,
                    static_cast<const void*>(data), static_cast<int32_t>(length));
        }
        return kBadArguments;
    }
    if (head && length > kHeadLimit) {
        LogLine("Error in OggPlayerPushHead!声音头过长 sign=%d datalen=%u", sign, length);
        return kBadArguments;
    }
    Slot* slot = Find(sign);
    if (slot == nullptr) {
        const auto count = static_cast<int32_t>(streams_.size());
        if (count >= MAX_NUM) {
            if (head) {
                LogLine("Error in OggPlayerPushHead!声音流创建数量已满!sign=%d nownum=%d MAX_NUM=%d", sign, count,
                        MAX_NUM);
            } else {
                LogLine("Error in OggPlayerAddData!声音流创建数量已满!sign=%d nownum=%d MAX_NUM=%d", sign, count,
                        MAX_NUM);
            }
            return kNoStream;
        }
        slot = streams_.emplace_back(std::make_unique<Slot>()).get();
        slot->sign = sign;
    }
    if (slot->bufflen + length > kRingBytes) {
        // Logged once until a push fits again.
        if (!slot->overflowLogged) {
            if (head) {
                LogLine("Error in OggPlayerPushHead!声音缓冲溢出 sign=%d bufflen=%d datalen=%d", sign,
                        static_cast<int32_t>(slot->bufflen), static_cast<int32_t>(length));
            } else {
                LogLine("Error in OggPlayerAddData!声音缓冲溢出 sign=%d bufflen=%d datalen=%d", sign,
                        static_cast<int32_t>(slot->bufflen), static_cast<int32_t>(length));
            }
        }
        slot->overflowLogged = true;
        return kOverflow;
    }
    slot->overflowLogged = false;
    if (head) {
        slot->headStart = slot->writePos;
        slot->headLength = length;
        slot->headFailureLogged = false;
    }
    const uint32_t first = std::min(length, kRingBytes - slot->writePos);
    std::memcpy(slot->ring.get() + slot->writePos, data, first);
    std::memcpy(slot->ring.get(), data + first, length - first);
    slot->writePos = (slot->writePos + length) % kRingBytes;
    slot->bufflen += length;
    UpdateWork();
    return kOk;
}

uint8_t OggPlayer::OggPlayerPlay(int32_t sign)
{
    std::lock_guard guard(lock_);
    Slot* slot = Find(sign);
    if (slot == nullptr) {
        LogLine("Error in OggPlayerPlay!无sign=%d的流播放器,当前流播放器个数%d", sign,
                static_cast<int32_t>(streams_.size()));
        return kBadArguments;
    }
    slot->playFlags |= 1;
    if (!slot->streamOpened) {
        LogLine("Error in OggPlayerPlay!Stream未开启sign=%d StreamOpened=%d", sign, 0);
        return kNoStream;
    }
    if ((slot->playFlags & 2) != 0) return kOk;
    slot->decoder->RestartOutput();
    slot->playFlags |= 2;
    return kOk;
}

uint8_t OggPlayer::OggPlayerSetVolume(int32_t volume)
{
    LogLine("OggPlayerSetVolume volume=%d", volume);
    std::lock_guard guard(lock_);
    volume_ = std::clamp(volume, 0, 100);
    const size_t count = std::min<size_t>(streams_.size(), MAX_NUM);
    for (size_t i = 0; i < count; ++i) {
        if (streams_[i]->decoder) streams_[i]->decoder->SetVolume(volume_);
    }
    return kOk;
}

uint8_t OggPlayer::OggPlayerPause(int32_t sign)
{
    std::lock_guard guard(lock_);
    auto it = std::find_if(streams_.begin(), streams_.end(), [sign](const auto& s) { return s->sign == sign; });
    if (it == streams_.end()) {
        LogLine("Error in OggPlayerPause!无sign=%d的流播放器,当前流播放器个数%d", sign,
                static_cast<int32_t>(streams_.size()));
        return kBadArguments;
    }
    // The decoder's device is reset and closed with it.
    streams_.erase(it);
    UpdateWork();
    return kOk;
}

void OggPlayer::OggPlayerTick()
{
    std::lock_guard guard(lock_);
    const size_t count = std::min<size_t>(streams_.size(), MAX_NUM);
    for (size_t i = 0; i < count; ++i) {
        Slot& slot = *streams_[i];
        if (slot.bufflen == 0) continue;
        if (slot.headLength > 0) OpenHead(slot);
        if (!slot.streamOpened) continue;
        Decode(slot);
        if ((slot.playFlags & 2) == 0) {
            slot.decoder->RestartOutput();
            slot.playFlags |= 2;
        }
    }
    UpdateWork();
}

uint8_t OggPlayer::OpenHead(Slot& slot)
{
    std::vector<uint8_t> head(slot.headLength);
    const uint32_t first = std::min(slot.headLength, kRingBytes - slot.headStart);
    std::memcpy(head.data(), slot.ring.get() + slot.headStart, first);
    std::memcpy(head.data() + first, slot.ring.get(), slot.headLength - first);
    const uint32_t end = (slot.headStart + slot.headLength) % kRingBytes;
    const uint32_t consumed = (slot.headStart - slot.readPos + kRingBytes) % kRingBytes + slot.headLength;

    auto decoder = std::make_unique<OggStreamPlayer>(audio_.get());
    if (decoder->OpenStream(slot.headLength, head.data()) != kOk) {
        if (decoder->DeviceFailed()) {
            // The device may come back: the header stays and the next tick
            // tries again.
            if (!slot.headFailureLogged) {
                LogLine("Error in _OggPlayerPushHead!OpenStream失败 sign=%d bufflen=%d", slot.sign,
                        static_cast<int32_t>(slot.bufflen));
            }
            slot.headFailureLogged = true;
            return kOpenFailed;
        }
        // Bytes that are no Vorbis header never will be: they are dropped.
        LogLine("Error in _OggPlayerPushHead!OpenStream失败，丢弃声音头 sign=%d bufflen=%d", slot.sign,
                static_cast<int32_t>(slot.bufflen));
        slot.bufflen -= consumed;
        slot.readPos = end;
        slot.headLength = 0;
        slot.headStart = 0;
        return kOpenFailed;
    }
    // A new header replaces the running decoder; its output starts paused.
    slot.decoder = std::move(decoder);
    slot.playFlags &= 1;
    slot.decoder->SetVolume(defaultVolume_);
    slot.streamOpened = true;
    slot.bufflen -= consumed;
    slot.readPos = end;
    slot.headLength = 0;
    slot.headStart = 0;
    return kOk;
}

void OggPlayer::Decode(Slot& slot)
{
    const uint32_t n = slot.bufflen;
    if (n == 0) return;
    if (slot.readPos + n >= kRingBytes) {
        const uint32_t first = kRingBytes - slot.readPos;
        slot.decoder->DecodeData(first, slot.ring.get() + slot.readPos);
        if (n > first) slot.decoder->DecodeData(n - first, slot.ring.get());
    } else {
        slot.decoder->DecodeData(n, slot.ring.get() + slot.readPos);
    }
    slot.readPos = (slot.readPos + n) % kRingBytes;
    slot.bufflen -= n;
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
    for (const auto& s : streams_) signs.push_back(s->sign);
    return signs;
}

uint32_t OggPlayer::BuffLen(int32_t sign) const
{
    std::lock_guard guard(lock_);
    const Slot* slot = Find(sign);
    return slot == nullptr ? 0 : slot->bufflen;
}

bool OggPlayer::StreamOpened(int32_t sign) const
{
    std::lock_guard guard(lock_);
    const Slot* slot = Find(sign);
    return slot != nullptr && slot->streamOpened;
}

uint8_t OggPlayer::PlayFlags(int32_t sign) const
{
    std::lock_guard guard(lock_);
    const Slot* slot = Find(sign);
    return slot == nullptr ? 0 : slot->playFlags;
}

int32_t OggPlayer::DecoderBlocks(int32_t sign) const
{
    std::lock_guard guard(lock_);
    const Slot* slot = Find(sign);
    return slot == nullptr || !slot->decoder ? 0 : slot->decoder->NowUsedDataBufferNum();
}

}  // namespace quillbay
