/*
 * Runs one link: messages are encoded, numbered and framed, then passed to the socket in use,
 * while arriving bytes go through a receiver that raises events. Connect must choose a socket
 * before anything can be sent. Socket bytes and video bytes have separate receivers but share the
 * same two event handlers. Sending may run the event loop, so handlers can re-enter the link in
 * the middle of a call.
 */
#include "client/net/NW_clsNetWork.h"

#include "client/net/MessageTables.h"
#include "client/support/ErrorLog.h"
#include "platform/clock/Clock.h"
#include "platform/events/DoEvents.h"

#include <QThread>

#include <chrono>

namespace korvath {
namespace {

constexpr qint64 kConnectWaitMs = 1000;

// A steady clock, so that a change of the system time neither stretches nor cuts short the wait in
// Transmit.
qint64 SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

using platform::SocketControl;

// The video link carries the video messages only (55 to 61); a datagram of
// another type would otherwise reach the handlers of the room server's link.
bool IsVideoLinkType(int cmdType) {
    if (cmdType >= 55 && cmdType <= 61) return true;
    WriteLog(QStringLiteral("DecodeMsg: type %1 does not come over the video link, dropped").arg(cmdType));
    return false;
}

}  // namespace

NW_clsNetWork::NW_clsNetWork(const MessageTables& tables, platform::SocketFactory sockets)
    : tables_(tables),
      sockets_(std::move(sockets)),
      socketReceiver_(
          &tables, [this](const MsgInfo& info, const QStringList& Msg) { RaiseMessage(info, Msg); },
          [this](const MsgInfo& info, const QByteArray& Msg) { RaiseRawMessage(info, Msg); }),
      videoReceiver_(
          &tables,
          [this](const MsgInfo& info, const QStringList& Msg) {
              if (IsVideoLinkType(info.cmdType)) RaiseMessage(info, Msg);
          },
          [this](const MsgInfo& info, const QByteArray& Msg) {
              if (IsVideoLinkType(info.cmdType)) RaiseRawMessage(info, Msg);
          }),
      waitClock_(SteadyMs) {}

NW_clsNetWork::~NW_clsNetWork() {
    // The arrival handlers hold a bare `this`. The controls are declared before the receivers and
    // so are destroyed after them; a late arrival would otherwise reach receivers that are already
    // gone.
    for (auto& control : controls_)
        if (control) control->SetDataArrivalHandler(nullptr);
}

// Any protocol other than UDP gets the TCP slot. A control is made once and kept for later
// connections, so the pointer held by WSock and by the arrival handler stays valid as long as the
// link.
SocketControl& NW_clsNetWork::Socket(int protocol) {
    const int slot = protocol == SocketControl::kUdp ? 1 : 0;
    if (!controls_[slot]) {
        controls_[slot] = sockets_(slot == 1 ? SocketControl::kUdp : SocketControl::kTcp);
        SocketControl* control = controls_[slot].get();
        control->SetDataArrivalHandler([this, control](int bytesTotal) { WSock_DataArrival(*control, bytesTotal); });
    }
    return *controls_[slot];
}

void NW_clsNetWork::Connect(const QString& addr, int port, int protocol) {
    WSock = &Socket(protocol);
    WSock->Close();
    WSock->SetRemoteHost(addr);
    WSock->SetRemotePort(port);
    if (WSock->Protocol() == SocketControl::kUdp) WSock->Bind();
    else WSock->Connect();
    // Without this, a half-received frame of the earlier connection would be joined to the first
    // bytes of the new one.
    socketReceiver_.Reset();
    // Lets Transmit wait for the connection again and report one more loss.
    bLinkUp = true;
}

void NW_clsNetWork::Disconnect() {
    if (WSock) WSock->Close();
}

int NW_clsNetWork::GetConnectState() const { return WSock ? WSock->State() : SocketControl::kClosed; }

QString NW_clsNetWork::HostAddr() const { return WSock ? WSock->RemoteHost() : QString(); }

int NW_clsNetWork::SendMessage(int cmdType, const QString& Msg, int nextNum) {
    if (cmdType == 0) return 0;
    // Transmit runs events and handlers, which may release the last outside owner; this reference
    // keeps the members alive until the return. It is null, and harmless, for a link that no
    // shared_ptr owns.
    const auto self = weak_from_this().lock();
    MsgInfo info{0, cmdType, nextNum};
    QByteArray body;
    tables_.EncodeSendMsg(info, Msg, body);
    // A size still 0 means that the type has no send table, so no sequence number is used up.
    if (info.size == 0) return 0;
    const QByteArray frame = Frame(info, body, QStringLiteral("SendMessage  NW_clsNetWork"));
    return frame.isEmpty() ? 0 : Transmit(frame);
}

int NW_clsNetWork::SendByteMessage(int cmdType, int MsgSize, const QByteArray& byteValue, int nextNum) {
    if (cmdType == 0 || MsgSize < 0) return 0;
    const auto self = weak_from_this().lock();
    const MsgInfo info{MsgSize + kFrameHeaderSize, cmdType, nextNum};
    // Extra bytes are cut off here, and missing ones become zeros in PackFrame: MsgSize 10 with 4
    // bytes given makes a 29-byte frame ending in six zeros.
    const QByteArray frame = Frame(info, byteValue.left(MsgSize), QStringLiteral("SendByteMessage  NW_clsNetWork"));
    return frame.isEmpty() ? 0 : Transmit(frame);
}

void NW_clsNetWork::EncodeMsg(int cmdType, const QString& Msg, QByteArray& byteMsg) {
    if (cmdType == 0) return;
    MsgInfo info{0, cmdType, 0};
    QByteArray body;
    tables_.EncodeSendMsg(info, Msg, body);
    if (info.size == 0) return;
    const QByteArray frame = Frame(info, body, QStringLiteral("EncodeMsg  NW_clsNetWork"));
    if (!frame.isEmpty()) byteMsg = frame;
}

void NW_clsNetWork::EncodeByteMsg(int cmdType, QByteArray& byteMsg) {
    if (cmdType == 0) return;
    // Clamped before the narrowing cast, so a huge body cannot wrap round to a small size and slip
    // past the limit in Frame.
    const MsgInfo info{static_cast<int32_t>(qMin<qsizetype>(byteMsg.size() + kFrameHeaderSize, INT32_MAX)), cmdType, 0};
    byteMsg = Frame(info, byteMsg, QStringLiteral("EncodeByteMsg  NW_clsNetWork"));
}

void NW_clsNetWork::DecodeMsg(const QByteArray& Msg) {
    const auto self = weak_from_this().lock();
    videoReceiver_.Receive(Msg);
}

QByteArray NW_clsNetWork::Frame(const MsgInfo& info, const QByteArray& body, const QString& where) {
    if (info.size > kMaxFrameSize) {
        LogError(where, 9,
                 QStringLiteral("type %1 not sent: a body of %2 bytes is over the %3 bytes a frame can carry")
                     .arg(info.cmdType)
                     .arg(info.size - kFrameHeaderSize)
                     .arg(kMaxBodySize));
        return {};
    }
    // Numbered only after the size check, so a refused message leaves no gap. Sent frames and
    // those merely built for the caller draw on the same counter, which starts at 0 and so gives 1
    // first.
    SeqNo = NextSeqNo(SeqNo);
    return PackFrame(info.cmdType, SeqNo, body, info.size);
}

int NW_clsNetWork::Transmit(const QByteArray& frame) {
    if (!WSock) return 0;
    // A real-time wait on a real socket: it must end even while a test holds
    // the program's clock still, so it has a clock of its own.
    qint64 started = -1;
    // WSock is read anew on each pass because a handler run by DoEvents may reconnect over the
    // other protocol. Once a loss has been reported bLinkUp is false, and later sends skip the
    // wait until the next Connect.
    while (WSock->Protocol() == SocketControl::kTcp && WSock->State() != SocketControl::kConnected && bLinkUp) {
        const qint64 now = waitClock_();
        if (started < 0) started = now;
        // Starting at 5000, the wait goes on at 6000 and ends at the first reading of 6001 or
        // more.
        if (now - started > kConnectWaitMs) break;
        platform::DoEvents();
        QThread::msleep(1);
    }
    // UDP is sent whatever the socket's state; TCP needs both a connection and isReConnect_ set.
    if (WSock->Protocol() == SocketControl::kUdp || (WSock->State() == SocketControl::kConnected && isReConnect_)) {
        WSock->SendData(frame);
        lastSendTime_ = platform::TimeGetTime();
    } else if (bLinkUp) {
        // Cleared before the event is raised: a handler that sends again gets no second report,
        // and one that calls Connect keeps the true value set there.
        bLinkUp = false;
        RaiseMessage(MsgInfo{0, kMsgLinkLost, 0}, QStringList{QString::number(WSock->State())});
    }
    // Read after the handler has run, so it may be the state of a socket that the handler has just
    // connected.
    return WSock->State();
}

void NW_clsNetWork::WSock_DataArrival(SocketControl& socket, int bytesTotal) {
    const bool udp = socket.Protocol() == SocketControl::kUdp;
    // A UDP datagram of at least 19 bytes, a full header, passes in any state; a shorter one, like
    // all TCP data, needs the connected state.
    if (!(udp && bytesTotal >= kFrameHeaderSize) && socket.State() != SocketControl::kConnected) return;
    const auto self = weak_from_this().lock();
    const QByteArray data = socket.GetData();
    // Only the socket the link is using feeds its ring.
    if (&socket == WSock) socketReceiver_.Receive(data);
}

void NW_clsNetWork::RaiseMessage(const MsgInfo& info, const QStringList& Msg) {
    // Called through a copy, because a handler may set another in its place and would otherwise
    // destroy itself while running.
    const ReceiveMessageEvent handler = receiveMessage_;
    if (handler) handler(info.cmdType, info.msgindex, Msg);
}

void NW_clsNetWork::RaiseRawMessage(const MsgInfo& info, const QByteArray& Msg) {
    const ReceiveMessageExEvent handler = receiveMessageEx_;
    if (handler) handler(info.cmdType, info.msgindex, Msg);
}

}  // namespace korvath
