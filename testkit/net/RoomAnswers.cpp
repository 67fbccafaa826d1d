#include "testkit/net/RoomAnswers.h"

#include "testkit/net/LinkServer.h"

namespace testkit {
namespace {

constexpr int kRoomAnswersEnterRoom = 2;
constexpr int kRoomAnswersRoomKeepAlive = 29;
constexpr int kGameKeyUpload = 51;
constexpr int kChatKeepAlive = 102;
const QString kLoopback = QStringLiteral("127.0.0.1");

}  // namespace

RoomAnswers::Seat RoomAnswers::SeatOf(const ServerMessage& entry) const {
    return seats.value(entry.fields.value(0), Seat{nickName, seat});
}

void RoomAnswers::Room(LinkPeer& peer, const ServerMessage& message) const {
    if (message.cmdType == kRoomAnswersRoomKeepAlive && roomKeepAlive) peer.Send(kRoomAnswersRoomKeepAlive, {QStringLiteral("0")});
    // A user's key layout is taken with result 1.
    if (message.cmdType == kGameKeyUpload) peer.Send(kGameKeyUpload, {QStringLiteral("1")});
    if (message.cmdType != kRoomAnswersEnterRoom) return;
    // The port goes out in network order, read as a little-endian number.
    const quint16 swapped = static_cast<quint16>((roomPort >> 8) | (roomPort << 8));
    // "Wait" has the layout of the entry.
    const Seat given = SeatOf(message);
    const auto entered = [&](const QString& result) {
        peer.Send(kRoomAnswersEnterRoom, {result, given.nickName, kLoopback, QString::number(swapped), kLoopback,
                               QString::number(given.seat)});
    };
    switch (enter) {
        case Enter::kEntered: entered(QStringLiteral("0")); break;
        case Enter::kWait: entered(QStringLiteral("127")); break;
        case Enter::kRefuse1: peer.Send(kRoomAnswersEnterRoom, {QStringLiteral("1"), refusal}); break;
        case Enter::kRefuse2: peer.Send(kRoomAnswersEnterRoom, {QStringLiteral("2"), refusal}); break;
        case Enter::kSilent: break;
        case Enter::kDrop: peer.Disconnect(); break;
    }
}

void RoomAnswers::Chat(LinkPeer& peer, const ServerMessage& message) const {
    if (message.cmdType != kChatKeepAlive) return;
    if (chatAlive == ChatAlive::kAlive) peer.Send(kChatKeepAlive, {QStringLiteral("1")});
    if (chatAlive == ChatAlive::kEnded) peer.Send(kChatKeepAlive, {QStringLiteral("0")});
}

}  // namespace testkit
