#pragma once

#include "replay/pack/PackContainer.h"
#include "replay/pack/PictureEntry.h"

#include <deque>
#include <vector>

namespace quillbay {

class GameIns;

// The container of a sound stream (vdt 2): Ogg Vorbis pages and the game's
// camera coordinates, each pack's payload starting with a command byte. It
// records the microphone into packs, hands packs out to the client in time
// order, plays through the voice player, and keeps pictures for the client.
class SoundPackContainer final : public PackContainer {
public:
    enum Command : uint8_t { kHead = 2, kAudio = 3, kCoord = 4 };

    explicit SoundPackContainer(int32_t id);
    ~SoundPackContainer() override;

    int32_t Sign() const { return sign_; }

    void StartRecording();
    // With keepLastWords (a commentary ending) the recorder's final pages,
    // end of stream included, become one last audio pack timed at the
    // previous cut's clock; room voice drops them.
    void StopRecording(bool keepLastWords = false);
    // Writes one pack {u16 n + 1, u32 packTime, cmd, data}; only while recording.
    void WriteSoundPack(uint32_t packTime, const uint8_t* data, uint32_t n, uint8_t cmd);
    // Cuts the audio the recorder encoded since the last cut into one pack
    // timed `clock` minus the ms since that cut; only while recording.
    void CollectAudio(uint32_t clock);
    // Hands the packs due at `now` (within 150 ms either way; 0: the oldest
    // pending audio pack sets the clock) to the player, and the due recorded
    // coordinates to the bound game instance's control peer. Header packs go
    // out whatever their time; late packs are dropped.
    void ApplySoundPacks(uint32_t now);
    // Copies the next outgoing pack (sound or coordinate, the earlier first,
    // sound first on equal times) into `buffer`, which holds 65541 bytes.
    // Returns its length, head included; 0 when none is left.
    int32_t TakeNextPack(uint8_t* buffer);
    // Frees the sound packs already handed out, or already applied, and
    // moves that index back accordingly; returns how many were freed.
    uint32_t TrimHandedOut();
    uint32_t TrimApplied();
    uint32_t OutPackIndex() const;
    uint32_t ApplyPackIndex() const;

    void StartPlayback();
    void StopPlayback();

    void InsertPicture(const uint8_t* data, int32_t len);
    // The pictures' count, with *out at the first entry; 0 (out untouched)
    // when there are none. Valid until the next InsertPicture, Reset or
    // destruction.
    int32_t GetPictures(const PictureEntry** out) const;

    bool Recording() const;
    bool Playing() const;
    bool MutedBySpeed() const;
    void SetMutedBySpeed(bool muted);
    bool Primed() const;
    uint32_t CoordCount() const;

    // A game instance binds the container: the apply positions go back to
    // the start and the next recording empties it first.
    void Bind(GameIns* instance);
    // Forgets `instance` when it is the bound one (it is going away).
    void Unbind(const GameIns* instance);
    GameIns* GameInstance() const;

protected:
    void ResetLocked() override;
    void StorePack(StoredPack pack) override;
    bool AcceptPack(StoredPack&) override { return true; }

private:
    static constexpr uint32_t kApplyWindowMs = 150;
    void ApplyAudio(uint32_t& now);
    void ApplyCoordinates(uint32_t now);

    const int32_t sign_;
    bool recording_ = false;
    bool playing_ = false;
    bool mutedBySpeed_ = false;
    bool primed_ = false;
    uint32_t outPackIndex_ = 0;
    uint32_t applyPackIndex_ = 0;
    std::deque<std::vector<uint8_t>> pictureBytes_;
    std::vector<PictureEntry> pictures_;
    GameIns* gameInstance_ = nullptr;
    std::vector<StoredPack> coordPacks_;
    uint32_t applyCoordIndex_ = 0;
    uint32_t outCoordIndex_ = 0;
    uint32_t lastCutTick_ = 0;
    uint32_t lastCutClock_ = 0;
    // Only a container that plays owns a player stream: resetting one that
    // only records (the outgoing container) leaves the stream of the same
    // sign alone, so talking does not mute listening.
    bool ownsPlayerStream_ = false;
};

}  // namespace quillbay
