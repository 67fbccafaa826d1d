#pragma once

#include "client/net/FrameReceiver.h"
#include "client/net/MsgFrame.h"
#include "platform/net/SocketControl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace korvath {

class MessageTables;

// The local report that a TCP link was found unusable by a send; never on
// the wire.
constexpr int kMsgLinkLost = 99;

// One link to a platform server over one socket: TCP, or UDP when connected
// with protocol 1. Outgoing messages are encoded by their send tables and
// framed; arriving bytes are cut into frames, decoded by their receive tables
// and raised as events. Everything runs on the window thread; handlers of the
// events may let events run, send, reconnect or drop the link.
//
// Owned through std::shared_ptr, a link stays alive until the event it is
// raising has been handled, even when a handler lets go of it.
class NW_clsNetWork : public std::enable_shared_from_this<NW_clsNetWork> {
public:
    using ReceiveMessageEvent = std::function<void(int cmdType, int msgindex, const QStringList& Msg)>;
    using ReceiveMessageExEvent = std::function<void(int cmdType, int msgindex, const QByteArray& Msg)>;

    explicit NW_clsNetWork(const MessageTables& tables,
                           platform::SocketFactory sockets = platform::CreateSocketControl);
    ~NW_clsNetWork();
    NW_clsNetWork(const NW_clsNetWork&) = delete;
    NW_clsNetWork& operator=(const NW_clsNetWork&) = delete;

    // Decoded messages, and MsgLinkLost (99) from a failed TCP send.
    void SetReceiveMessage(ReceiveMessageEvent handler) { receiveMessage_ = std::move(handler); }
    // Raw bodies of types 60, 61 and 110, with one zero byte appended.
    void SetReceiveMessageEx(ReceiveMessageExEvent handler) { receiveMessageEx_ = std::move(handler); }

    // Opens the link: protocol 1 binds the UDP socket to addr:port, anything
    // else starts a TCP connection without waiting for it. Bytes of an
    // earlier connection still waiting in the receive ring are dropped; the
    // sequence number keeps running.
    void Connect(const QString& addr, int port, int protocol = platform::SocketControl::kTcp);
    void Disconnect();
    // The socket's state code; 7 = connected.
    int GetConnectState() const;

    // Encodes, frames and sends one message; returns the socket state after
    // the send, 0 when nothing was sent. A TCP link that is not connected
    // waits up to 1000 ms (letting events run), then raises MsgLinkLost once
    // per Connect and drops the frame.
    int SendMessage(int cmdType, const QString& Msg, int nextNum = 0);
    // As SendMessage for a body built as bytes (MsgSize bytes of byteValue).
    // A body over 8173 bytes is refused and logged.
    int SendByteMessage(int cmdType, int MsgSize, const QByteArray& byteValue, int nextNum = 0);
    // The whole frame of a message, as SendMessage would send it; byteMsg is
    // left as it was for type 0 or a type without a send table.
    void EncodeMsg(int cmdType, const QString& Msg, QByteArray& byteMsg);
    // Frames the body held in byteMsg in place; an oversized body is refused,
    // logged and leaves byteMsg empty.
    void EncodeByteMsg(int cmdType, QByteArray& byteMsg);
    // Decodes bytes of the video link. They have a receive ring of their own,
    // apart from the socket's; only the video types 55 to 61 are raised.
    void DecodeMsg(const QByteArray& Msg);

    // The monotonic milliseconds that time the connection wait of a send; a
    // steady real-time clock unless a test puts another in place.
    using WaitClock = std::function<qint64()>;
    void SetWaitClock(WaitClock clock) { waitClock_ = std::move(clock); }

    QString HostAddr() const;
    uint32_t GetLastSendTime() const { return lastSendTime_; }
    bool IsReConnect() const { return isReConnect_; }
    void SetIsReConnect(bool value) { isReConnect_ = value; }

private:
    platform::SocketControl& Socket(int protocol);
    // Frames a body of `size` - 19 bytes with the next sequence number; empty,
    // with a log line, for a size the receiver could not accept.
    QByteArray Frame(const MsgInfo& info, const QByteArray& body, const QString& where);
    int Transmit(const QByteArray& frame);
    void WSock_DataArrival(platform::SocketControl& socket, int bytesTotal);
    void RaiseMessage(const MsgInfo& info, const QStringList& Msg);
    void RaiseRawMessage(const MsgInfo& info, const QByteArray& Msg);

    const MessageTables& tables_;
    platform::SocketFactory sockets_;
    std::array<std::unique_ptr<platform::SocketControl>, 2> controls_;  // TCP, UDP: made on first use
    platform::SocketControl* WSock = nullptr;
    FrameReceiver socketReceiver_;
    FrameReceiver videoReceiver_;
    ReceiveMessageEvent receiveMessage_;
    ReceiveMessageExEvent receiveMessageEx_;
    WaitClock waitClock_;
    int SeqNo = 0;
    bool bLinkUp = false;
    uint32_t lastSendTime_ = 0;
    bool isReConnect_ = true;
};

}  // namespace korvath
