#pragma once

#include "replay/pack/StoredPack.h"
#include "replay/service/GameIns.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quillbay {

class War3PackContainer;

// The host of a LAN game towards the War3 that connected to the service's
// game port. It reads War3's packets, lets War3 join the video its join
// request names, and feeds War3 that video's recorded packets: the lobby one
// per tick, the game itself paced by the pack times, the speed and War3's own
// loading. A control connection from the game module inside War3 is echoed
// and its camera coordinates are recorded into the commentary; a local
// instance also drives the commentary playback and recording.
//
// Every member runs on the service thread under the library lock and the
// service lock.
class War3GameIns final : public GameIns {
public:
    static constexpr size_t kPacketBufferSize = 4096;
    // In Loaded, a gap in the recording longer than this many ms (times the
    // speed) since the last send is skipped rather than waited out.
    static constexpr double kSkipAfterMs = 109.0;
    // A live video this close (in ms) to its newest pack goes back to speed 1.0.
    static constexpr uint32_t kLiveCatchUpMs = 300000;

    War3GameIns(GameServer& server, SocketRecord* gameConnection, bool local);

    void Tick() override;
    void ParseRing(ReceiveRing& ring) override;
    // In Loaded and Playing: the moment at which the next pack passes the
    // pacing rule (Send_Nor), in Loaded the skip rule's (Send_Skp) if sooner.
    std::optional<uint32_t> NextDueTime() const override;
    // One packet from War3, the control peer or the recording; `length` is
    // the number of bytes at `packet`.
    void HandlePacket(const uint8_t* packet, size_t length);

    bool HasMap() const { return hasMap_; }

private:
    void ReceiveGame();
    void ReceiveControl();
    void DropControl();
    void SendPack();
    void DriveCommentary();
    void Join(int32_t vid);
    void SendGameOver();
    void SendGame(const uint8_t* bytes, size_t n);
    PackRef PackAt(int32_t index) const;
    War3PackContainer* War3Data() const;
    void LogSend(const char* kind, const StoredPack& pack) const;

    uint8_t head_[4] = {};
    uint8_t packet_[kPacketBufferSize] = {};
    uint32_t now_ = 0;
    bool hasMap_ = false;
};

}  // namespace quillbay
