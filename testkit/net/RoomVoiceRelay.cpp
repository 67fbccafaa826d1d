#include "testkit/net/RoomVoiceRelay.h"

#include "testkit/net/LinkServer.h"

namespace testkit {
namespace {

constexpr int kRoomVoiceRelayEnterRoom = 2;
constexpr int kRoomVoiceRelayLeaveRoom = 4;
constexpr int kRoomVoice = 110;
// Seat 0 (the server), frame type 3, check id 0.
const QByteArray kStopBody("\x00\x00\x03\x00\x00", 5);

}  // namespace

void RoomVoiceRelay::Room(LinkServer& server, LinkPeer& peer, const ServerMessage& message) {
    // Entry: account, user id, 1, room id, 0.
    if (message.cmdType == kRoomVoiceRelayEnterRoom && message.fields.size() >= 4) {
        members_.insert(&peer, {message.fields[0], message.fields[3]});
        return;
    }
    if (message.cmdType == kRoomVoiceRelayLeaveRoom) {
        members_.remove(&peer);
        return;
    }
    if (message.cmdType != kRoomVoice) return;
    const auto sender = members_.constFind(&peer);
    if (sender == members_.constEnd()) return;
    // The body without the zero the frame reader appends.
    const QByteArray body = message.raw.chopped(1);
    for (const auto& other : server.Peers()) {
        if (other.get() == &peer || !other->Connected()) continue;
        const auto member = members_.constFind(other.get());
        if (member != members_.constEnd() && member->roomId == sender->roomId) other->SendRaw(kRoomVoice, body);
    }
}

bool RoomVoiceRelay::Stop(const QString& account) {
    bool found = false;
    for (auto it = members_.cbegin(); it != members_.cend(); ++it) {
        if (it->account != account || !it.key()->Connected()) continue;
        it.key()->SendRaw(kRoomVoice, kStopBody);
        found = true;
    }
    return found;
}

}  // namespace testkit
