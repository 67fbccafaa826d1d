/*
 * Plays one video to one War3 connection. Each Tick takes in what the game sent, then SendPack
 * offers the next stored pack and sends it if its time has come, at most one per Tick. Packets
 * from the game and stored packs both run through HandlePacket, so either side can move the state.
 * Replay time is anchored by the pair startPackTime_ and lastStartTime_, which must be set
 * together; SendPack, NextDueTime and the commentary all measure from it. Once the state is
 * kFinished, nothing more is sent.
 */
#include "replay/service/War3GameIns.h"

#include "replay/app/ReplayVoiceApp.h"
#include "replay/pack/SoundPackContainer.h"
#include "replay/pack/War3PackContainer.h"
#include "replay/service/GameServer.h"
#include "replay/service/SocketManager.h"
#include "replay/support/Bytes.h"
#include "replay/support/Library.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <sys/socket.h>

namespace quillbay {
namespace {

// A packet has its type in byte 1 and its length in bytes 2 and 3, low byte first. The length
// counts the head too: kLeaveAnswer is four bytes long and says 04 00.
constexpr size_t kHeadSize = 4;

// The packet types the instance acts on.
enum PacketType : uint8_t {
    kPingOrVerify = 0x01,
    kCoordinates = 0x04,
    kPlayerLoaded = 0x08,
    kCountdownStart = 0x0A,
    kActions = 0x0C,
    kJoinRequest = 0x1E,
    kLeaveRequest = 0x21,
    kSelfLoaded = 0x23,
    kMapCheck = 0x3D,
    kMapSize = 0x42,
};

constexpr uint8_t kLeaveAnswer[] = {0xF7, 0x1B, 0x04, 0x00};

bool Sending(int32_t state) { return (state & 0x20) != 0; }

// The bytes the length field of a packet claims, within what is there.
size_t ClaimedLength(const uint8_t* packet, size_t length)
{
    // A packet too short for a length field keeps its real size. A field that claims 40 in a
    // packet of 12 bytes gives 12, so later reads stay inside it.
    return length < kHeadSize ? length : std::min<size_t>(ReadU16(packet + 2), length);
}

float ReadFloat(const uint8_t* p)
{
    float value = 0;
    const uint32_t bits = ReadU32(p);
    // Copying the bits avoids the aliasing and alignment trouble of reading through a cast
    // pointer.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

War3GameIns::War3GameIns(GameServer& server, SocketRecord* gameConnection, bool local)
    : GameIns(server, gameConnection, local)
{
    // Made for a connection War3 has just opened.
    state_ = kConnected;
}

// Null when no video is bound and also when the container is of another kind, so callers check for
// it.
War3PackContainer* War3GameIns::War3Data() const { return dynamic_cast<War3PackContainer*>(gameData_); }

PackRef War3GameIns::PackAt(int32_t index) const
{
    // Callers do pass -1: nextPackIndex_ - 1 before the first pack, or the index Join sets when
    // there is no War3 container. The cast below would turn it into a huge index.
    if (gameData_ == nullptr || index < 0) return nullptr;
    return gameData_->GetPack(static_cast<uint32_t>(index));
}

void War3GameIns::Tick()
{
    // Read once, so that every step of this Tick works with the same time.
    now_ = ClockNow();
    ReceiveGame();
    // Tested after the receive, which can end the instance. SendPack relies on gameData_ being
    // set.
    if (Sending(state_) && gameData_ != nullptr && gameConnection_ != nullptr) SendPack();
    DriveCommentary();
}

void War3GameIns::ReceiveGame()
{
    if (gameConnection_ == nullptr || state_ == kFinished) return;
    const uint32_t room = std::min<uint32_t>(gameRing_.Free(), kPacketBufferSize);
    // A recv of zero bytes returns 0, which would be taken below for a closed connection. With the
    // ring full, the data waits in the socket.
    if (room == 0) return;
    const ssize_t n = ::recv(gameConnection_->handle, packet_, room, MSG_DONTWAIT);
    if (n > 0) {
        Receive(gameRing_, packet_, static_cast<uint32_t>(n));
    } else if (n == 0) {
        state_ = kFinished;
        LogLine("GameIns:连接断开:gameType=%d\n", Server().GameType());
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        // The errors excluded above only mean that nothing could be read this time.
        state_ = kFinished;
        LogLine("GameIns:recv failed: gameType=%d err=%d\n", Server().GameType(), errno);
    }
}

void War3GameIns::ReceiveControl()
{
    if (!hasControl_ || controlConnection_ == nullptr || controlConnection_->handle < 0) return;
    const uint32_t room = std::min<uint32_t>(controlRing_.Free(), kPacketBufferSize);
    if (room == 0) return;
    const ssize_t n = ::recv(controlConnection_->handle, packet_, room, MSG_DONTWAIT);
    if (n > 0) {
        Receive(controlRing_, packet_, static_cast<uint32_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        // The game module went away; a new control connection may take its place.
        DropControl();
    }
}

void War3GameIns::DropControl()
{
    if (SocketManager* sockets = Library().sockets) controlConnection_ = sockets->Close(controlConnection_);
    // Covers the case without a socket manager, where the line above is skipped.
    controlConnection_ = nullptr;
    hasControl_ = false;
    // Drops a half-received packet, so that it is not joined to the first bytes of the next
    // control connection.
    controlRing_.Consume(controlRing_.Unread());
}

void War3GameIns::ParseRing(ReceiveRing& ring)
{
    for (;;) {
        if (ring.Peek(head_, kHeadSize) == 0) return;
        const uint16_t length = ReadU16(head_ + 2);
        // Such a packet could never be framed and would stall the connection.
        if (length < kHeadSize || length > ReceiveRing::kSize) {
            LogLine("GameIns:包长度无效:gameType=%d len=%u", Server().GameType(), length);
            if (&ring == &controlRing_) {
                DropControl();
            } else {
                ring.Consume(ring.Unread());
                state_ = kFinished;
            }
            return;
        }
        // A packet that claims 100 bytes when 60 are unread stays whole in the ring until the rest
        // arrives.
        if (ring.Unread() < length || ring.Peek(packet_, length) == 0) return;
        ring.Consume(length);
        HandlePacket(packet_, length);
        // A leave request or a missing map ends the instance, and whatever follows in the ring is
        // not acted on.
        if (state_ == kFinished) return;
    }
}

// Stored packs come here from SendPack without the framing checks of ParseRing, so each case that
// reads fields checks the length it needs. A stored pack that is not yet due comes through again
// on the next Tick.
void War3GameIns::HandlePacket(const uint8_t* packet, size_t length)
{
    if (length < 2) return;
    switch (packet[1]) {
    case kPingOrVerify:
        if (length < kHeadSize) return;
        WriteToControl(packet, static_cast<uint32_t>(ClaimedLength(packet, length)));
        LogLine("控制验正通过");
        return;
    case kCoordinates: {
        // Four bytes of head and two four-byte floats.
        if (length < 12) return;
        LogLine("收到坐标：(%f,%f)", static_cast<double>(ReadFloat(packet + 4)), static_cast<double>(ReadFloat(packet + 8)));
        if (outgoing_ != nullptr) {
            // Stamped with the same replay clock that DriveCommentary uses, so coordinates and
            // audio line up.
            outgoing_->WriteSoundPack(startPackTime_ + now_ - lastStartTime_, packet,
                                      static_cast<uint32_t>(ClaimedLength(packet, length)), SoundPackContainer::kCoord);
        }
        return;
    }
    case kPlayerLoaded:
        if (state_ == kJoined) state_ = kWaitingForLoad;
        return;
    // The first action after loading moves kLoaded to kJoined, which makes SendPack send that pack
    // at once. The next action moves kJoined to kPlaying, and from then on packs are timed.
    case kActions:
        if (state_ == kJoined) {
            state_ = kPlaying;
        } else if (state_ == kLoaded) {
            state_ = kJoined;
            lastStartTime_ = now_;
            // SendPack has not advanced the index yet, so when it is the caller this is the very
            // pack being handled, and the replay clock restarts at its time.
            if (const auto next = PackAt(nextPackIndex_)) startPackTime_ = next->time;
        }
        return;
    case kJoinRequest:
        if (length >= 8) Join(static_cast<int32_t>(ReadU32(packet + 4)));
        return;
    case kLeaveRequest:
        // War3 is gone once its leave is acknowledged: nothing more goes out
        // and the instance ends as when the connection closes.
        SendGame(kLeaveAnswer, sizeof kLeaveAnswer);
        // Set after the answer, because SendGame sends nothing once the state is kFinished.
        state_ = kFinished;
        LogLine("GameIns:连接断开:gameType=%d\n", Server().GameType());
        return;
    case kSelfLoaded:
        state_ = kLoaded;
        lastStartTime_ = now_;
        // The clock restarts at the pack sent last, so the next one waits for the gap between the
        // two. If there is no earlier pack, startPackTime_ keeps its value.
        if (const auto last = PackAt(nextPackIndex_ - 1)) startPackTime_ = last->time;
        return;
    case kMapCheck:
        if (length > 8) {
            const auto* text = reinterpret_cast<const char*>(packet + 8);
            // strnlen stops at the end of the packet when the text has no terminator.
            LogLine("路径=%s", std::string(text, strnlen(text, length - 8)).c_str());
        }
        return;
    case kMapSize:
        if (length < 13) return;
        // Both the flag byte and a nonzero value after it are needed; hasMap_ then lets SendPack
        // release the countdown pack.
        if (packet[8] == 1 && ReadU32(packet + 9) != 0) {
            hasMap_ = true;
            return;
        }
        hasMap_ = false;
        LogLine("地图不存在，发送退出游戏");
        SendGameOver();
        state_ = kFinished;
        return;
    default:
        return;
    }
}

void War3GameIns::Join(int32_t vid)
{
    state_ = kJoined;
    VideoRecord* video = Server().FindVideo(vid);
    gameData_ = video == nullptr ? nullptr : video->gameData.get();
    if (gameData_ == nullptr) {
        // Nothing can be fed for a video the service does not know.
        LogLine("GameIns:加入的视频不存在,断开连接:gameType=%d vid=%d", Server().GameType(), vid);
        state_ = kFinished;
        return;
    }
    const War3PackContainer* war3 = War3Data();
    // With -1, PackAt finds nothing, so SendPack ends the game if the data is complete and
    // otherwise sends no pack.
    nextPackIndex_ = war3 == nullptr ? -1 : war3->JoinAcceptIndex();
    lastStartTime_ = now_;
    startPackTime_ = static_cast<uint32_t>(gameData_->FirstPackTime());
    ReplayVoiceApp* app = Library().app;
    if (Local()) {
        // The sound that is current at the moment of joining is the one played.
        commentary_ = video->currentSound;
        if (commentary_ != nullptr) {
            commentary_->Bind(this);
            commentary_->StartPlayback();
        }
        outgoing_ = app == nullptr ? nullptr : app->OutgoingCommentary();
        if (outgoing_ != nullptr) outgoing_->Bind(this);
        if (app != nullptr) app->BindVideo(video);
    }
    if (app != nullptr) app->BindLocalInstance(this);
}

void War3GameIns::SendGameOver()
{
    if (gameData_ != nullptr) {
        const War3PackContainer* war3 = War3Data();
        const int32_t player = war3 == nullptr ? -1 : war3->PlayerNumber();
        // The length field says nine bytes. An unknown player, -1, is cut to the single byte 0xFF.
        const uint8_t gameOver[] = {0xF7, 0x07, 0x09, 0x00, static_cast<uint8_t>(player), 0x07, 0x00, 0x00, 0x00};
        SendGame(gameOver, sizeof gameOver);
    }
    LogLine("_SendGameOver");
}

void War3GameIns::SendGame(const uint8_t* bytes, size_t n)
{
    if (state_ == kFinished || gameConnection_ == nullptr || gameConnection_->handle < 0 || n == 0) return;
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
    // could end the whole process.
    const ssize_t sent = ::send(gameConnection_->handle, bytes, n, MSG_NOSIGNAL);
    if (sent == static_cast<ssize_t>(n)) return;
    // Part of a packet, or none of it, puts War3 out of step with the stream
    // for good: the connection is closed and the instance ends.
    LogLine("GameIns:send failed: gameType=%d sent=%d size=%d err=%d\n", Server().GameType(),
            static_cast<int32_t>(sent), static_cast<int32_t>(n), sent < 0 ? errno : 0);
    if (SocketManager* sockets = Library().sockets) gameConnection_ = sockets->Close(gameConnection_);
    // Callers must expect the connection to be gone when this method returns.
    gameConnection_ = nullptr;
    state_ = kFinished;
}

void War3GameIns::LogSend(const char* kind, const StoredPack& pack) const
{
    LogLine("%s[%d]:cmd=0x%02x,size=%d,startPackTime=%u,packTime=%u,lastStartTime=%u,nowtTime=%u", kind,
            nextPackIndex_, pack.payload.size() > 1 ? pack.payload[1] : 0, pack.size, startPackTime_, pack.time,
            lastStartTime_, now_);
}

void War3GameIns::SendPack()
{
    const PackRef pack = PackAt(nextPackIndex_);
    if (!pack) {
        // Running out of packs ends the game only when no more can come. While the video still
        // streams, playback has caught up with it and waits at normal speed.
        if (gameData_->State() == PackContainer::kComplete) {
            SendGameOver();
            state_ = kFinished;
        } else {
            DefaultSpeed();
        }
        return;
    }
    // Handled before the timing test, because the pack's own type can change the state that
    // decides how it is sent.
    HandlePacket(pack->payload.data(), pack->payload.size());
    if (state_ == kFinished) return;
    // In this state packs go out without regard to their times, one per Tick, to bring the game
    // quickly to the point where it loads.
    if (state_ == kJoined) {
        LogSend("Send_Acc", *pack);
    } else {
        bool due = false;
        // The differences are taken in 32 bits, so a wrap of the tick counter does no harm. At
        // speed 2, a pack 4000 ms after startPackTime_ is due 2000 ms after lastStartTime_.
        const double packElapsed = static_cast<uint32_t>(pack->time - startPackTime_);
        const double clockElapsed = static_cast<uint32_t>(now_ - lastStartTime_);
        if (packElapsed <= static_cast<double>(speed_) * clockElapsed) {
            due = true;
            LogSend("Send_Nor", *pack);
        } else if (state_ == kLoaded && static_cast<double>(static_cast<uint32_t>(now_ - lastSendTime_)) >
                                            static_cast<double>(speed_) * kSkipAfterMs) {
            // War3 has loaded and waits for the game; the recording's loading
            // stretch only waited for the other players, so the replay clock
            // jumps to this pack. Once playing, every gap is waited out.
            lastStartTime_ = now_;
            startPackTime_ = pack->time;
            due = true;
            LogSend("Send_Skp", *pack);
        }
        // Near the newest pack of a live stream another speed cannot last, so it returns to
        // normal. This is checked even when the pack is not yet due.
        if (!gameData_->Replay() && speed_ != 1.0f && pack->time + kLiveCatchUpMs >= gameData_->LastPackTime()) {
            DefaultSpeed();
            LogLine("直播当前时间与比赛时实时间接近，自动调整为原速");
        }
        if (!due) return;
    }
    const uint8_t type = pack->payload.size() > 1 ? pack->payload[1] : 0;
    if (type == kCountdownStart && !hasMap_) {
        LogLine("放弃发送 cmd=0x0A mHasMap=%d", 0);
        // The index has not moved, so the same pack is tried again on the next Tick until War3
        // reports the map.
        return;
    }
    ++nextPackIndex_;
    LogLine("send cmd=0x%02x,packsize=%d size=%d,%x", type, pack->size,
            pack->payload.size() >= kHeadSize ? ReadU16(pack->payload.data() + 2) : 0,
            pack->payload.size() > 4 ? pack->payload[4] : 0);
    SendGame(pack->payload.data(), pack->payload.size());
    // The skip test above and NextDueTime both measure the quiet time from here.
    lastSendTime_ = now_;
}

std::optional<uint32_t> War3GameIns::NextDueTime() const
{
    // No time is given for kJoined, because packs are sent there without waiting for the clock.
    if ((state_ != kLoaded && state_ != kPlaying) || gameConnection_ == nullptr) return std::nullopt;
    const PackRef pack = PackAt(nextPackIndex_);
    if (!pack) return std::nullopt;
    const auto speed = static_cast<double>(speed_);
    // The first whole millisecond at which SendPack's comparisons hold.
    const auto packElapsed = static_cast<double>(static_cast<uint32_t>(pack->time - startPackTime_));
    constexpr double kFar = 1 << 30;
    // The cap keeps the cast within 32 bits. For a gap of 100 ms at speed 3 this gives 34, since 3
    // * 33 is only 99; the loop below corrects rounding in the division.
    auto clockNeeded = static_cast<uint32_t>(std::min(std::ceil(packElapsed / speed), kFar));
    while (packElapsed > speed * clockNeeded) ++clockNeeded;
    const uint32_t normal = lastStartTime_ + clockNeeded;
    if (state_ != kLoaded) return normal;
    // SendPack's test is strictly greater, so a product of exactly 300 needs 301 ms of quiet.
    const auto quietNeeded = static_cast<uint32_t>(std::floor(speed * kSkipAfterMs)) + 1;
    const uint32_t skip = lastSendTime_ + quietNeeded;
    // Ticks wrap: the earlier of the two is the one fewer ms ahead of now.
    return static_cast<int32_t>(normal - now_) <= static_cast<int32_t>(skip - now_) ? normal : skip;
}

void War3GameIns::DriveCommentary()
{
    if (!Local() || (state_ != kPlaying && state_ != kLoaded)) return;
    // With startPackTime_ 5000 and 250 ms since lastStartTime_, the clock reads 5250. Unlike the
    // pack timing, it is not scaled by speed_.
    const uint32_t clock = startPackTime_ + now_ - lastStartTime_;
    if (commentary_ != nullptr) commentary_->ApplySoundPacks(clock);
    if (outgoing_ != nullptr) {
        ReceiveControl();
        outgoing_->CollectAudio(clock);
    }
}

}  // namespace quillbay
