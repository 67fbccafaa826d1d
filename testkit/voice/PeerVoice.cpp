/*
 * Plays the voice side of a scripted peer: it builds voice bodies for the peer's seat and handles
 * those that arrive. The constructor hooks Arrive into the peer's room link, and Speak sends only
 * the first pack; the rest wait in packs_ until Arrive sees an acknowledgement.
 */
#include "testkit/voice/PeerVoice.h"

#include "testkit/chat/ScriptedPeer.h"

namespace testkit {
namespace {

constexpr int kRoomVoice = 110;
constexpr int kEnterRoom = 2;
constexpr uint8_t kVoiceData = 1;
constexpr uint8_t kAcknowledgement = 2;
constexpr int16_t kHeaderCheckId = 1234;
constexpr int kHeadSize = 5;

}  // namespace

// The latest entry reply among the peer's arrivals gives the seat; without one it stays 0.
PeerVoice::PeerVoice(ScriptedPeer& peer, QList<QByteArray> packs) : peer_(peer), packs_(std::move(packs)) {
    // The seat is the last field of the room's entry reply.
    for (const PeerArrival& a : peer_.Arrivals())
        if (a.link == QLatin1String("room") && a.cmdType == kEnterRoom) seat_ = a.fields.value(5).toInt();
    peer_.roomBytes = [this](int cmdType, const QByteArray& body) { Arrive(cmdType, body); };
}

// The callback holds this object's address, so it is removed here; the peer must outlive this
// object.
PeerVoice::~PeerVoice() { peer_.roomBytes = nullptr; }

void PeerVoice::Speak() {
    if (packs_.isEmpty()) return;
    // Set before sending, so that an acknowledgement arriving during the send would already count.
    waiting_ = true;
    Send(kVoiceData, kHeaderCheckId, packs_.first());
}

void PeerVoice::Send(uint8_t frameType, int16_t checkId, const QByteArray& data) {
    QByteArray body;
    // Seat and check id go low byte first: 1234 becomes D2 04.
    body.append(static_cast<char>(seat_ & 0xFF)).append(static_cast<char>((seat_ >> 8) & 0xFF));
    body.append(static_cast<char>(frameType));
    body.append(static_cast<char>(checkId & 0xFF)).append(static_cast<char>((checkId >> 8) & 0xFF));
    body += data;
    said_ << body;
    peer_.SendRoomBytes(kRoomVoice, body);
}

void PeerVoice::Arrive(int cmdType, const QByteArray& body) {
    if (cmdType != kRoomVoice || body.size() < kHeadSize) return;
    heard_ << body;
    const auto frameType = static_cast<uint8_t>(body[2]);
    // The bytes are made unsigned first; a low byte such as D2 would otherwise extend its sign
    // over the high one.
    const auto checkId = static_cast<int16_t>(static_cast<uint8_t>(body[3]) | static_cast<uint8_t>(body[4]) << 8);
    // Audio packs carry check id 0 and so ask for no answer; acknowledgements are not themselves
    // acknowledged.
    if (frameType == kVoiceData && checkId >= 1 && acknowledge) Send(kAcknowledgement, checkId, {});
    if (frameType != kAcknowledgement || !waiting_) return;
    ++acknowledgements_;
    // Cleared so that a further acknowledgement does not send the audio again.
    waiting_ = false;
    for (qsizetype i = 1; i < packs_.size(); ++i) Send(kVoiceData, 0, packs_[i]);
}

}  // namespace testkit
