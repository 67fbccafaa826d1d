#pragma once

#include "platform/net/SocketControl.h"

#include <QTcpSocket>

namespace platform {

// The TCP socket control over QTcpSocket.
class TcpSocketControl final : public SocketControl {
public:
    TcpSocketControl();
    ~TcpSocketControl() override;

    int Protocol() const override { return kTcp; }
    int State() const override;
    void Close() override;
    void Connect() override;
    // A TCP control is opened by Connect; Bind leaves it as it is.
    void Bind() override {}
    void SendData(const QByteArray& data) override;
    QByteArray GetData() override;

private:
    void OnReadyRead();

    // Deleted later when a handler destroys the control inside its own event.
    QTcpSocket* socket_;
    int dispatching_ = 0;
    bool failed_ = false;  // an error ended the last connection attempt
    quint64 reads_ = 0;
};

}  // namespace platform
