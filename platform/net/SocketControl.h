#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// The socket control the links are built on: one TCP or UDP socket with a
// settable remote end, a state code and one data event. Events arrive on the
// thread that created the control (the window thread).
class SocketControl {
public:
    enum Protocol { kTcp = 0, kUdp = 1 };

    // State codes as the links read them; 7 is the one that counts.
    enum State {
        kClosed = 0,
        kOpen = 1,
        kResolvingHost = 4,
        kConnecting = 6,
        kConnected = 7,
        kClosing = 8,
        kError = 9,
    };

    // Raised with the number of waiting bytes (TCP) or the size of the next
    // datagram (UDP).
    using DataArrivalHandler = std::function<void(int bytesTotal)>;

    virtual ~SocketControl() { *alive_ = false; }

    virtual int Protocol() const = 0;
    virtual int State() const = 0;

    QString RemoteHost() const { return remoteHost_; }
    void SetRemoteHost(const QString& host) { remoteHost_ = host; }
    int RemotePort() const { return remotePort_; }
    void SetRemotePort(int port) { remotePort_ = port; }

    virtual void Close() = 0;
    // TCP: starts connecting to the remote end; success shows later as State 7.
    virtual void Connect() = 0;
    // UDP: takes any local port and fixes the remote end, so that datagrams of
    // other senders never arrive.
    virtual void Bind() = 0;
    // One byte array a call; for UDP one datagram.
    virtual void SendData(const QByteArray& data) = 0;
    // All waiting bytes (TCP) or the next datagram (UDP).
    virtual QByteArray GetData() = 0;

    void SetDataArrivalHandler(DataArrivalHandler handler) { dataArrival_ = std::move(handler); }

protected:
    // Raises the event. A handler may destroy the control (its owner let go
    // of it); then this returns false and the caller must return at once.
    bool RaiseDataArrival(int bytesTotal) {
        const std::shared_ptr<bool> alive = alive_;
        const DataArrivalHandler handler = dataArrival_;
        if (handler) handler(bytesTotal);
        return *alive;
    }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QString remoteHost_;
    int remotePort_ = 0;
    DataArrivalHandler dataArrival_;
};

using SocketFactory = std::function<std::unique_ptr<SocketControl>(int protocol)>;

// A socket control over Qt Network: TCP for protocol 0, UDP for 1.
std::unique_ptr<SocketControl> CreateSocketControl(int protocol);

}  // namespace platform
