#include "testkit/net/RoomChatRelay.h"

#include "testkit/net/LinkServer.h"

namespace testkit {
namespace {

constexpr int kRoomChatRelayEnterRoom = 2;
constexpr int kRoomChatRelayLeaveRoom = 4;
constexpr int kRoomChat = 6;
const QString kPlayerLine = QStringLiteral("3");

}  // namespace

void RoomChatRelay::Room(LinkServer& server, LinkPeer& peer, const ServerMessage& message, const QString& nickName) {
    // Entry: account, user id, 1, room id, 0.
    if (message.cmdType == kRoomChatRelayEnterRoom && message.fields.size() >= 4) {
        members_.insert(&peer, {nickName, message.fields[3]});
        return;
    }
    if (message.cmdType == kRoomChatRelayLeaveRoom) {
        members_.remove(&peer);
        return;
    }
    // A line: user id, kind, text.
    if (message.cmdType != kRoomChat || message.fields.size() < 3) return;
    const auto sender = members_.constFind(&peer);
    if (sender == members_.constEnd()) return;
    for (const auto& other : server.Peers()) {
        const auto member = members_.constFind(other.get());
        if (member == members_.constEnd() || member->roomId != sender->roomId || !other->Connected()) continue;
        other->Send(kRoomChat, {kPlayerLine, sender->nickName, message.fields[2]});
    }
}

}  // namespace testkit
