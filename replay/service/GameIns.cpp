#include "replay/service/GameIns.h"

#include "replay/pack/PackContainer.h"
#include "replay/pack/SoundPackContainer.h"
#include "replay/service/SocketManager.h"
#include "replay/support/Library.h"
#include "replay/voice/OggPlayer.h"

#include <algorithm>
#include <sys/socket.h>

namespace quillbay {

GameIns::GameIns(GameServer& server, SocketRecord* gameConnection, bool local)
    : gameConnection_(gameConnection), server_(server), local_(local)
{
}

GameIns::~GameIns()
{
    for (SoundPackContainer* container : {commentary_, outgoing_}) {
        if (container != nullptr) container->Unbind(this);
    }
    if (SocketManager* sockets = Library().sockets) {
        gameConnection_ = sockets->Close(gameConnection_);
        controlConnection_ = sockets->Close(controlConnection_);
    }
}

int32_t GameIns::WriteToControl(const uint8_t* bytes, uint32_t n)
{
    if (!hasControl_ || controlConnection_ == nullptr || controlConnection_->handle < 0) return 0;
    return static_cast<int32_t>(::send(controlConnection_->handle, bytes, n, MSG_NOSIGNAL));
}

void GameIns::BindControlConnection(SocketRecord* socket)
{
    if (hasControl_) {
        if (SocketManager* sockets = Library().sockets) controlConnection_ = sockets->Close(controlConnection_);
    }
    controlConnection_ = socket;
    hasControl_ = true;
    LogLine("控制连接成功");
}

void GameIns::Receive(ReceiveRing& ring, const uint8_t* bytes, uint32_t n)
{
    ring.Write(bytes, n);
    ParseRing(ring);
}

void GameIns::MuteCommentary()
{
    commentary_->SetMutedBySpeed(true);
    if (OggPlayer* player = Library().player) player->OggPlayerSetVolume(0);
}

void GameIns::SpeedUp()
{
    if (commentary_ != nullptr) {
        if (commentary_->Recording()) return;
        MuteCommentary();
    }
    if (speed_ >= kMaxSpeed) return;
    speed_ = std::min(speed_ + kSpeedStep, kMaxSpeed);
    ReAnchor();
}

void GameIns::SpeedDown()
{
    if (local_ && commentary_ != nullptr) {
        if (commentary_->Recording()) return;
        MuteCommentary();
    }
    if (speed_ <= kMinSpeed) return;
    speed_ = std::max(speed_ - kSpeedStep, kMinSpeed);
    ReAnchor();
}

void GameIns::DefaultSpeed()
{
    if (local_ && commentary_ != nullptr && !commentary_->Recording()) {
        commentary_->SetMutedBySpeed(false);
        if (commentary_->Playing()) {
            if (OggPlayer* player = Library().player) player->OggPlayerSetVolume(100);
        }
    }
    if (speed_ == 1.0f) return;
    speed_ = 1.0f;
    ReAnchor();
}

void GameIns::ReAnchor()
{
    lastStartTime_ = ClockNow();
    if (gameData_ == nullptr) return;
    if (nextPackIndex_ == -1) {
        startPackTime_ = static_cast<uint32_t>(gameData_->FirstPackTime());
    } else if (const auto previous = gameData_->GetPack(static_cast<uint32_t>(nextPackIndex_ - 1))) {
        startPackTime_ = previous->time;
    }
}

void GameIns::Pause(uint32_t now)
{
    if (state_ != kPlaying) return;
    pauseTime_ = now;
    state_ = kPaused;
}

void GameIns::Continue(uint32_t now)
{
    if (state_ != kPaused) return;
    state_ = kPlaying;
    lastStartTime_ += now - pauseTime_;
}

}  // namespace quillbay
