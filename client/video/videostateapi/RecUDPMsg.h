#pragma once

#include <QByteArray>
#include <functional>

namespace korvath {

// The idle receive loop of the video link, driven by the event loop instead
// of holding it: once started, a 1 ms timer polls the UDP library while the
// video link is connected, hands the waiting datagrams of 1 byte or more to
// GameNet's decoder in order, at most 256 a tick so that window events run
// during a long burst, and stops for good once `IsQuit` is set. The start
// routine starts it when the UDP library is in the program folder.
void RecUDPMsg();

// The video code reports its link's state here; polling runs only while it
// is connected.
void SetVideoLinkConnected(bool connected);

// True while the loop has been started and has not stopped at `IsQuit`.
bool IsRecUDPMsgRunning();

// Where the poll reads a datagram (empty: none waits); the UDP library's
// receive unless a test installs another. An empty reader puts it back.
using UdpReceive = std::function<QByteArray()>;
void SetUdpReceive(UdpReceive receive);

// Stops the loop and forgets its state (tests).
void ResetRecUDPMsg();

}  // namespace korvath
