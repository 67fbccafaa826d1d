#pragma once

#include "platform/net/SocketControl.h"

#include <QList>
#include <QUdpSocket>

namespace platform {

// The UDP socket control over QUdpSocket. Bind connects the socket to the
// remote end, so the system delivers datagrams of that server only. Refused
// and error reports are ignored: the socket stays as it is and keeps sending.
class UdpSocketControl final : public SocketControl {
public:
    UdpSocketControl();
    ~UdpSocketControl() override;

    int Protocol() const override { return kUdp; }
    int State() const override;
    void Close() override;
    // A UDP control is opened by Bind; Connect leaves it as it is.
    void Connect() override {}
    void Bind() override;
    void SendData(const QByteArray& data) override;
    QByteArray GetData() override;

    quint16 LocalPort() const { return socket_->localPort(); }

private:
    void OnReadyRead();
    void FlushPending();
    void Write(const QByteArray& datagram);

    // Deleted later when a handler destroys the control inside its own event.
    QUdpSocket* socket_;
    int dispatching_ = 0;
    QList<QByteArray> pending_;  // datagrams sent while a host name was being looked up
    quint64 reads_ = 0;
};

}  // namespace platform
