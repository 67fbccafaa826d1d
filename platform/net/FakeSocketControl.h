#pragma once

#include "platform/net/SocketControl.h"

#include <QList>

namespace platform {

// A socket control for tests: it records what is sent, takes its state from
// the test, and raises DataArrival for each arrival the test feeds in.
class FakeSocketControl final : public SocketControl {
public:
    explicit FakeSocketControl(int protocol) : protocol_(protocol) {}

    int Protocol() const override { return protocol_; }
    int State() const override { return state_; }
    void Close() override;
    void Connect() override;
    void Bind() override;
    void SendData(const QByteArray& data) override { sent.append(data); }
    QByteArray GetData() override;

    void SetState(int state) { state_ = state; }
    // Queues one arrival (all of it for TCP, one datagram for UDP) and raises
    // the event. A datagram the handler leaves unread is dropped, as the real
    // control does.
    void Arrive(const QByteArray& data);

    QList<QByteArray> sent;
    int connects = 0;  // calls of Connect or Bind

private:
    int protocol_;
    int state_ = kClosed;
    QList<QByteArray> waiting_;
    int reads_ = 0;
};

}  // namespace platform
