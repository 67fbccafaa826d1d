#include "replay/pack/SoundPackContainer.h"

#include "replay/VoiceTool/OggRecorder.h"
#include "replay/service/GameIns.h"
#include "replay/support/Bytes.h"
#include "replay/support/Library.h"
#include "replay/voice/OggPlayer.h"

#include <cstring>

namespace quillbay {

SoundPackContainer::SoundPackContainer(int32_t id) : PackContainer(0, kSound, id), sign_(id) {}

SoundPackContainer::~SoundPackContainer()
{
    std::lock_guard guard(Guard());
    SoundPackContainer::ResetLocked();
}

void SoundPackContainer::ResetLocked()
{
    recording_ = false;
    outPackIndex_ = 0;
    applyPackIndex_ = 0;
    outCoordIndex_ = 0;
    applyCoordIndex_ = 0;
    primed_ = false;
    pictureBytes_.clear();
    pictures_.clear();
    coordPacks_.clear();
    if (ownsPlayerStream_) {
        if (OggPlayer* player = Library().player) player->OggPlayerPause(sign_);
    }
    PackContainer::ResetLocked();
}

void SoundPackContainer::StorePack(StoredPack pack)
{
    if (pack.payload.empty() || pack.payload[0] != kCoord) {
        InsertPack(std::move(pack));
        return;
    }
    if (StoredCountLocked() == 0 && coordPacks_.empty()) SetFirstPackTimeLocked(static_cast<int32_t>(pack.time));
    LogLine("_InsertSoundPack[%d]:cmd=0x%x,size=%d,pt=%d", static_cast<int32_t>(coordPacks_.size()), kCoord, pack.size,
            static_cast<int32_t>(pack.time));
    coordPacks_.push_back(std::move(pack));
}

void SoundPackContainer::StartRecording()
{
    std::lock_guard guard(Guard());
    if (!primed_) {
        ResetLocked();
        primed_ = true;
    }
    if (recording_) return;
    recording_ = true;
    SetStateLocked(kReceiving);
    OggRecorder* recorder = Library().recorder;
    if (recorder == nullptr) return;
    const std::vector<uint8_t> header = recorder->OggRecorderStart();
    if (header.empty()) return;
    lastCutTick_ = TickCount();
    lastCutClock_ = 0;
    WriteSoundPack(0, header.data(), static_cast<uint32_t>(header.size()), kHead);
}

void SoundPackContainer::StopRecording(bool keepLastWords)
{
    std::lock_guard guard(Guard());
    if (!recording_) return;
    if (OggRecorder* recorder = Library().recorder) {
        recorder->OggRecorderStop(keepLastWords);
        if (keepLastWords) {
            const std::vector<uint8_t> last = recorder->TakeEncodedOutput();
            WriteSoundPack(lastCutClock_, last.data(), static_cast<uint32_t>(last.size()), kAudio);
        }
    }
    recording_ = false;
}

void SoundPackContainer::WriteSoundPack(uint32_t packTime, const uint8_t* data, uint32_t n, uint8_t cmd)
{
    std::lock_guard guard(Guard());
    if (!recording_ || n == 0 || data == nullptr) return;
    // The command byte and the data must fit one pack's 16-bit size.
    if (n + 1 > kMaxPayload) {
        LogLine("声音数据过长，无法打包:sign=%d size=%u", sign_, n);
        return;
    }
    uint8_t head[StoredPack::kHeadSize + 1];
    WriteU16(head, static_cast<uint16_t>(n + 1));
    WriteU32(head + 2, packTime);
    head[6] = cmd;
    AppendLocked(head, sizeof head);
    AppendLocked(data, static_cast<int32_t>(n));
}

void SoundPackContainer::CollectAudio(uint32_t clock)
{
    std::lock_guard guard(Guard());
    OggRecorder* recorder = Library().recorder;
    if (!recording_ || recorder == nullptr) return;
    const std::vector<uint8_t> audio = recorder->TakeEncodedOutput();
    if (audio.empty()) return;
    const uint32_t tick = TickCount();
    WriteSoundPack(clock + lastCutTick_ - tick, audio.data(), static_cast<uint32_t>(audio.size()), kAudio);
    lastCutTick_ = tick;
    lastCutClock_ = clock;
}

void SoundPackContainer::ApplySoundPacks(uint32_t now)
{
    std::lock_guard guard(Guard());
    if (recording_ || !playing_ || mutedBySpeed_) return;
    if (applyPackIndex_ < StoredCountLocked()) ApplyAudio(now);
    if (applyCoordIndex_ < coordPacks_.size()) ApplyCoordinates(now);
}

void SoundPackContainer::ApplyAudio(uint32_t& now)
{
    OggPlayer* player = Library().player;
    ownsPlayerStream_ = true;
    for (;;) {
        const StoredPack* pack = PackAtLocked(applyPackIndex_);
        if (pack == nullptr) {
            LogLine("音频包还未到达:nowTime=%u", now);
            return;
        }
        const auto index = static_cast<int32_t>(applyPackIndex_);
        const uint8_t cmd = pack->payload.empty() ? 0 : pack->payload[0];
        const uint8_t* data = pack->payload.empty() ? nullptr : pack->payload.data() + 1;
        const uint32_t n = pack->payload.empty() ? 0 : static_cast<uint32_t>(pack->payload.size() - 1);
        if (cmd == kHead) {
            LogLine("应用音频数据包头:index=%d size=%d nowTime=%u packTime=%u", index, pack->size, now, pack->time);
            if (player != nullptr) player->OggPlayerPushHead(sign_, data, n);
            LogLine("应用音频数据包头完毕:index=%d size=%d nowTime=%u packTime=%u", index, pack->size, now, pack->time);
            ++applyPackIndex_;
            continue;
        }
        if (now == 0) now = pack->time;
        if (pack->time > now + kApplyWindowMs) {
            LogLine("音频包还未到应用时机:cmd=%d index=%d size=%d nowTime=%u packTime=%u ", cmd, index, pack->size, now,
                    pack->time);
            return;
        }
        if (pack->time + kApplyWindowMs < now) {
            LogLine("抛弃过期音频数据包:cmd=%d index=%d size=%d nowTime=%u packTime=%u ", cmd, index, pack->size, now,
                    pack->time);
            ++applyPackIndex_;
            continue;
        }
        LogLine("应用有效音频数据包:index=%d size=%d nowTime=%u packTime=%u", index, pack->size, now, pack->time);
        if (player != nullptr) {
            player->OggPlayerAddData(sign_, data, n);
            player->OggPlayerPlay(sign_);
        }
        LogLine("应用有效音频数据包完毕:index=%d size=%d nowTime=%u packTime=%u", index, pack->size, now, pack->time);
        ++applyPackIndex_;
    }
}

void SoundPackContainer::ApplyCoordinates(uint32_t now)
{
    for (;;) {
        if (applyCoordIndex_ >= coordPacks_.size()) {
            LogLine("坐标包还未到达:nowTime=%u", now);
            return;
        }
        const StoredPack& pack = coordPacks_[applyCoordIndex_];
        const auto index = static_cast<int32_t>(applyCoordIndex_);
        if (pack.time > now + kApplyWindowMs) {
            LogLine("坐标包还未到应用时机:cmd=%d index=%d size=%d nowTime=%u packTime=%u ", kCoord, index, pack.size,
                    now, pack.time);
            return;
        }
        ++applyCoordIndex_;
        if (pack.time + kApplyWindowMs < now) {
            LogLine("抛弃过期坐标数据包:cmd=%d index=%d size=%d nowTime=%u packTime=%u ", kCoord, index, pack.size, now,
                    pack.time);
            continue;
        }
        if (gameInstance_ == nullptr) {
            LogLine("游戏实例已关闭，抛弃过期坐标数据包:index=%d size=%d nowTime=%u packTime=%u", index, pack.size, now,
                    pack.time);
            continue;
        }
        // The payload is the command byte and the control packet as it arrived.
        const std::vector<uint8_t>& payload = pack.payload;
        float x = 0;
        float y = 0;
        if (payload.size() >= 13) {
            const uint32_t xBits = ReadU32(payload.data() + 5);
            const uint32_t yBits = ReadU32(payload.data() + 9);
            std::memcpy(&x, &xBits, sizeof x);
            std::memcpy(&y, &yBits, sizeof y);
        }
        LogLine("应用有效坐标数据包，发送坐标:(%f,%f) index=%d size=%d nowTime=%u packTime=%u", static_cast<double>(x),
                static_cast<double>(y), index, pack.size, now, pack.time);
        if (payload.size() > 1) gameInstance_->WriteToControl(payload.data() + 1, static_cast<uint32_t>(payload.size() - 1));
    }
}

int32_t SoundPackContainer::TakeNextPack(uint8_t* buffer)
{
    if (buffer == nullptr) return 0;
    std::lock_guard guard(Guard());
    const StoredPack* sound = outPackIndex_ < StoredCountLocked() ? PackAtLocked(outPackIndex_) : nullptr;
    const StoredPack* coord = outCoordIndex_ < coordPacks_.size() ? &coordPacks_[outCoordIndex_] : nullptr;
    const StoredPack* taken = nullptr;
    if (sound != nullptr && coord != nullptr) {
        taken = coord->time < sound->time ? coord : sound;
    } else {
        taken = sound != nullptr ? sound : coord;
    }
    if (taken == nullptr) return 0;
    ++(taken == sound ? outPackIndex_ : outCoordIndex_);
    WriteU16(buffer, taken->size);
    WriteU32(buffer + 2, taken->time);
    if (!taken->payload.empty()) {
        std::memcpy(buffer + StoredPack::kHeadSize, taken->payload.data(), taken->payload.size());
    }
    return static_cast<int32_t>(taken->payload.size() + StoredPack::kHeadSize);
}

uint32_t SoundPackContainer::TrimHandedOut()
{
    std::lock_guard guard(Guard());
    const uint32_t freed = outPackIndex_;
    for (; outPackIndex_ > 0; --outPackIndex_) {
        RemoveFirstPack();
        if (applyPackIndex_ > 0) --applyPackIndex_;
    }
    return freed;
}

uint32_t SoundPackContainer::TrimApplied()
{
    std::lock_guard guard(Guard());
    const uint32_t freed = applyPackIndex_;
    for (; applyPackIndex_ > 0; --applyPackIndex_) {
        RemoveFirstPack();
        if (outPackIndex_ > 0) --outPackIndex_;
    }
    return freed;
}

void SoundPackContainer::StartPlayback()
{
    std::lock_guard guard(Guard());
    if (playing_) return;
    playing_ = true;
    ownsPlayerStream_ = true;
    if (OggPlayer* player = Library().player) {
        player->OggPlayerPlay(sign_);
        if (!mutedBySpeed_) player->OggPlayerSetVolume(100);
    }
}

void SoundPackContainer::StopPlayback()
{
    std::lock_guard guard(Guard());
    if (!playing_) return;
    playing_ = false;
    if (OggPlayer* player = Library().player) player->OggPlayerSetVolume(0);
}

void SoundPackContainer::InsertPicture(const uint8_t* data, int32_t len)
{
    if (data == nullptr || len <= 0) return;
    std::lock_guard guard(Guard());
    const std::vector<uint8_t>& copy = pictureBytes_.emplace_back(data, data + len);
    pictures_.push_back(PictureEntry{len, copy.data()});
}

int32_t SoundPackContainer::GetPictures(const PictureEntry** out) const
{
    std::lock_guard guard(Guard());
    if (pictures_.empty() || out == nullptr) return 0;
    *out = pictures_.data();
    return static_cast<int32_t>(pictures_.size());
}

void SoundPackContainer::Bind(GameIns* instance)
{
    std::lock_guard guard(Guard());
    applyPackIndex_ = 0;
    applyCoordIndex_ = 0;
    primed_ = false;
    gameInstance_ = instance;
}

void SoundPackContainer::Unbind(const GameIns* instance)
{
    std::lock_guard guard(Guard());
    if (gameInstance_ == instance) gameInstance_ = nullptr;
}

#define QUILLBAY_LOCKED_GETTER(type, name, expr) \
    type SoundPackContainer::name() const        \
    {                                            \
        std::lock_guard guard(Guard());          \
        return expr;                             \
    }

QUILLBAY_LOCKED_GETTER(bool, Recording, recording_)
QUILLBAY_LOCKED_GETTER(bool, Playing, playing_)
QUILLBAY_LOCKED_GETTER(bool, MutedBySpeed, mutedBySpeed_)
QUILLBAY_LOCKED_GETTER(bool, Primed, primed_)
QUILLBAY_LOCKED_GETTER(uint32_t, OutPackIndex, outPackIndex_)
QUILLBAY_LOCKED_GETTER(uint32_t, ApplyPackIndex, applyPackIndex_)
QUILLBAY_LOCKED_GETTER(uint32_t, CoordCount, static_cast<uint32_t>(coordPacks_.size()))
QUILLBAY_LOCKED_GETTER(GameIns*, GameInstance, gameInstance_)

#undef QUILLBAY_LOCKED_GETTER

void SoundPackContainer::SetMutedBySpeed(bool muted)
{
    std::lock_guard guard(Guard());
    mutedBySpeed_ = muted;
}

}  // namespace quillbay
