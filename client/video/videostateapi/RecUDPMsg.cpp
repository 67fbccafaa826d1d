#include "client/video/videostateapi/RecUDPMsg.h"

#include "client/net/NetState.h"
#include "client/shellmain/ShellMainState.h"
#include "client/video/videostateapi/VideoState.h"
#include "platform/dunmere/DunmereLibrary.h"

#include <QTimer>
#include <memory>

namespace korvath {
namespace {

constexpr int kPollMs = 1;
constexpr int kBurst = 256;

struct Loop {
    std::unique_ptr<QTimer> timer;
    bool running = false;
    UdpReceive receive;
};

Loop& TheLoop() {
    static Loop loop;
    return loop;
}

QByteArray Receive() {
    Loop& loop = TheLoop();
    return loop.receive ? loop.receive() : platform::Dunmere().UDP_Recv();
}

void Stop() {
    Loop& loop = TheLoop();
    loop.running = false;
    if (loop.timer) loop.timer->stop();
}

void Poll() {
    if (ShellMain().IsQuit) {
        Stop();
        return;
    }
    if (!Video().videoLinkConnected) {
        TheLoop().timer->stop();
        return;
    }
    // The waiting datagrams in order, at most kBurst a tick: a long burst
    // lets window events run between ticks.
    for (int taken = 0; taken < kBurst; ++taken) {
        const QByteArray datagram = Receive();
        if (datagram.isEmpty()) return;
        const auto link = Net().GameNet;
        if (link) link->DecodeMsg(datagram);
        if (ShellMain().IsQuit || !Video().videoLinkConnected) return;
    }
}

void Schedule() {
    Loop& loop = TheLoop();
    if (!loop.running || !Video().videoLinkConnected || ShellMain().IsQuit) return;
    if (!loop.timer) {
        loop.timer = std::make_unique<QTimer>();
        loop.timer->setInterval(kPollMs);
        QObject::connect(loop.timer.get(), &QTimer::timeout, Poll);
    }
    if (!loop.timer->isActive()) loop.timer->start();
}

}  // namespace

void RecUDPMsg() {
    Loop& loop = TheLoop();
    if (loop.running || ShellMain().IsQuit) return;
    loop.running = true;
    Schedule();
}

void SetVideoLinkConnected(bool connected) {
    Video().videoLinkConnected = connected;
    Schedule();
}

bool IsRecUDPMsgRunning() { return TheLoop().running; }

void SetUdpReceive(UdpReceive receive) { TheLoop().receive = std::move(receive); }

void ResetRecUDPMsg() {
    Stop();
    TheLoop().timer.reset();
    TheLoop().receive = nullptr;
}

}  // namespace korvath
