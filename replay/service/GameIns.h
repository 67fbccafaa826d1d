#pragma once

#include "replay/service/ReceiveRing.h"

#include <cstdint>
#include <optional>

namespace quillbay {

class GameServer;
class PackContainer;
class SoundPackContainer;
struct SocketRecord;

// The states of a game instance; packs are sent exactly in the states with
// bit 0x20 set.
enum GameInsState : int32_t {
    kCreated = 17,
    kConnected = 18,
    kWaitingForLoad = 20,
    kPaused = 21,
    kJoined = 33,
    kPlaying = 34,
    kLoaded = 35,
    kFinished = 65,
};

// One connection of a game to a replay service: the replay clock (anchors,
// speed, pause), the bound containers and the two receive rings. The concrete
// instance of a game type implements the tick and the packet parser. Every
// member is used under the owning service's lock.
class GameIns {
public:
    static constexpr float kMinSpeed = 0.5f;
    static constexpr float kMaxSpeed = 4.0f;
    static constexpr float kSpeedStep = 0.5f;

    GameIns(GameServer& server, SocketRecord* gameConnection, bool local);
    virtual ~GameIns();
    GameIns(const GameIns&) = delete;
    GameIns& operator=(const GameIns&) = delete;

    // Slot 0: one service step.
    virtual void Tick() = 0;
    // Slot 1: sends on the control connection when there is one; returns
    // what the send returns, 0 without control.
    virtual int32_t WriteToControl(const uint8_t* bytes, uint32_t n);
    // Slot 2: splits a ring's unread bytes into packets and handles them.
    virtual void ParseRing(ReceiveRing& ring) = 0;
    // When, on the library's clock, the next paced pack becomes due; none
    // when no pack waits for the clock. The service thread wakes for it.
    virtual std::optional<uint32_t> NextDueTime() const { return std::nullopt; }

    // Closes an older control connection and takes this one.
    void BindControlConnection(SocketRecord* socket);

    void SpeedUp();
    void SpeedDown();
    void DefaultSpeed();
    // Playing -> Paused at now; anything else is left alone.
    void Pause(uint32_t now);
    // Paused -> Playing, the clock anchor moved on by the pause's length.
    void Continue(uint32_t now);

    uint16_t Id() const { return id_; }
    GameServer& Server() const { return server_; }
    bool Local() const { return local_; }
    int32_t State() const { return state_; }
    float Speed() const { return speed_; }
    uint32_t LastStartTime() const { return lastStartTime_; }
    uint32_t StartPackTime() const { return startPackTime_; }
    int32_t NextPackIndex() const { return nextPackIndex_; }
    PackContainer* GameData() const { return gameData_; }
    SoundPackContainer* Commentary() const { return commentary_; }
    SoundPackContainer* Outgoing() const { return outgoing_; }
    void SetOutgoing(SoundPackContainer* outgoing) { outgoing_ = outgoing; }
    bool HasControl() const { return hasControl_; }

protected:
    // The replay clock restarts now, from the last pack sent, at the current speed.
    void ReAnchor();
    // Appends received bytes to a ring and parses what is complete.
    void Receive(ReceiveRing& ring, const uint8_t* bytes, uint32_t n);

    SocketRecord* gameConnection_ = nullptr;
    SocketRecord* controlConnection_ = nullptr;
    bool hasControl_ = false;
    uint32_t lastStartTime_ = 0;
    uint32_t startPackTime_ = 0;
    uint32_t pauseTime_ = 0;
    float speed_ = 1.0f;
    int32_t nextPackIndex_ = -1;
    PackContainer* gameData_ = nullptr;
    SoundPackContainer* commentary_ = nullptr;
    SoundPackContainer* outgoing_ = nullptr;
    int32_t state_ = kCreated;
    uint32_t lastSendTime_ = 0;
    ReceiveRing gameRing_;
    ReceiveRing controlRing_;

private:
    friend class GameServer;
    void MuteCommentary();

    GameServer& server_;
    uint16_t id_ = 0;
    bool local_;
};

}  // namespace quillbay
