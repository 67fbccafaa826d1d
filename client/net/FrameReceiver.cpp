#include "client/net/FrameReceiver.h"

#include "client/net/MessageTables.h"
#include "client/support/ErrorLog.h"
#include "platform/events/DoEvents.h"

#include <QScopeGuard>

namespace korvath {

FrameReceiver::FrameReceiver(const MessageTables* tables, MessageEvent message, RawMessageEvent raw, int capacity)
    : tables_(tables), message_(std::move(message)), raw_(std::move(raw)), ring_(capacity) {}

void FrameReceiver::Receive(const QByteArray& data) {
    if (!ring_.Append(data)) {
        LogError(QStringLiteral("AppendRecvData  NW_clsNetWork"), 9,
                 QStringLiteral("arrival of %1 bytes dropped: the receive ring has %2 bytes free")
                     .arg(data.size())
                     .arg(ring_.Free()));
    }
    ReceiveMsg();
}

void FrameReceiver::ReceiveMsg() {
    if (pumping_) return;
    pumping_ = true;
    const auto done = qScopeGuard([this] { pumping_ = false; });
    while (ring_.Waiting() > 0) {
        MsgInfo info;
        switch (ParseFrame(info)) {
        case Parsed::kIncomplete: return;
        case Parsed::kDropped: continue;
        case Parsed::kMessage:
            if (message_) message_(info, fields_[static_cast<size_t>(info.cmdType)]);
            break;
        case Parsed::kRawMessage:
            if (raw_) raw_(info, body_);
            break;
        }
        platform::DoEvents();
    }
}

FrameReceiver::Parsed FrameReceiver::ParseFrame(MsgInfo& info) {
    const int waiting = ring_.Waiting();
    if (waiting < kFrameHeaderSize) return Parsed::kIncomplete;
    // The marker, size, type and index: the header's first seven bytes.
    uint8_t scratch[7];
    const uint8_t* head = ring_.PeekView(sizeof scratch, scratch);
    if (head[0] != 0xFF || head[1] != 0xFF) {
        DiscardBadPacket();
        return Parsed::kDropped;
    }
    info.size = head[2] | (head[3] << 8);
    if (waiting < info.size) return Parsed::kIncomplete;
    info.cmdType = head[4];
    info.msgindex = head[5] | (head[6] << 8);
    if (info.size > kMaxFrameSize || info.size < kFrameHeaderSize) {
        ring_.Skip(2);
        DiscardBadPacket();
        return Parsed::kDropped;
    }
    ring_.Skip(kFrameHeaderSize);
    const int bodySize = info.size - kFrameHeaderSize;
    if (!tables_ || IsRawType(info.cmdType)) {
        TakeBody(bodySize);
        return Parsed::kRawMessage;
    }
    QStringList& fields = fields_[static_cast<size_t>(info.cmdType)];
    // The decoder reads the body and one element beyond it, always 0: an
    // open text at the very end meets it, and a number short by one byte
    // reads it as 0. Where the body does not wrap in the ring it is read
    // where it stands, its following byte set to 0 for the time and put
    // back; the texts it gives are copies, so nothing keeps the ring's bytes.
    bool decoded;
    if (uint8_t* const span = ring_.SpanWithOneMore(bodySize)) {
        const uint8_t after = span[bodySize];
        span[bodySize] = 0;
        decoded = tables_->DecodeRecMsg(
            info, QByteArray::fromRawData(reinterpret_cast<const char*>(span), bodySize + 1), fields);
        span[bodySize] = after;
        ring_.Skip(bodySize);
    } else {
        TakeBody(bodySize);
        decoded = tables_->DecodeRecMsg(info, body_, fields);
    }
    return decoded ? Parsed::kMessage : Parsed::kDropped;
}

// Takes the body out of the ring into body_, with one element beyond it,
// always 0.
void FrameReceiver::TakeBody(int bodySize) {
    body_.resize(bodySize + 1);
    char* bytes = body_.data();
    ring_.Take(bodySize, bytes);
    bytes[bodySize] = '\0';
}

// Moves the head to the next FF FF pair. A single FF as the last waiting byte
// stays: it may begin a frame whose rest has not come yet.
void FrameReceiver::DiscardBadPacket() {
    while (ring_.Waiting() >= 2 && !(ring_.At(0) == 0xFF && ring_.At(1) == 0xFF)) ring_.Skip(1);
    if (ring_.Waiting() == 1 && ring_.At(0) != 0xFF) ring_.Skip(1);
}

}  // namespace korvath
