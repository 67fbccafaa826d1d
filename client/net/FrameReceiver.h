#pragma once

#include "client/net/MsgFrame.h"
#include "client/net/ReceiveRing.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <functional>

namespace korvath {

class MessageTables;

// One parse context: a receive ring and the loop that cuts frames out of it,
// decodes them and raises one event per message. Each byte source of a link
// (its socket, the video datagrams) has its own, so a half-received frame of
// one source never meets bytes of another.
class FrameReceiver {
public:
    using MessageEvent = std::function<void(const MsgInfo& info, const QStringList& fields)>;
    using RawMessageEvent = std::function<void(const MsgInfo& info, const QByteArray& body)>;

    // Without tables every frame is handed on raw (the platform's side reads
    // the bodies with tables of its own).
    FrameReceiver(const MessageTables* tables, MessageEvent message, RawMessageEvent raw,
                  int capacity = ReceiveRing::kCapacity);

    // Types whose bodies are handed on undecoded.
    static bool IsRawType(int cmdType) { return cmdType == 60 || cmdType == 61 || cmdType == 110; }

    // Appends an arrival and parses every whole frame. An arrival that does not
    // fit into the ring's free part is dropped and logged.
    void Receive(const QByteArray& data);
    // Parses while whole frames wait; stops at an incomplete frame. Handlers
    // may let events run, send, reconnect (Reset) or feed more data: a frame
    // is taken out of the ring completely before its event is raised. A call
    // made while this receiver's loop is already running further down the
    // stack returns at once and leaves the ring to that loop, so bytes that
    // arrive while a handler lets events run are parsed when it returns and
    // the loops never nest.
    void ReceiveMsg();
    // Forgets every waiting byte.
    void Reset() { ring_.Clear(); }

    const ReceiveRing& Ring() const { return ring_; }

private:
    enum class Parsed { kIncomplete, kDropped, kMessage, kRawMessage };

    Parsed ParseFrame(MsgInfo& info);
    void TakeBody(int bodySize);
    void DiscardBadPacket();

    const MessageTables* tables_;
    MessageEvent message_;
    RawMessageEvent raw_;
    ReceiveRing ring_;
    bool pumping_ = false;
    // The frame being handed on. Reused from frame to frame (the loop never
    // nests); a handler that keeps a copy keeps its own. The texts are kept
    // per type, so that each type's fields keep their storage between its
    // frames rather than giving it up to a type with fewer fields. body_
    // holds a raw frame's body, or a body to decode that wraps in the ring.
    std::array<QStringList, 256> fields_;
    QByteArray body_;
};

}  // namespace korvath
