#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// Opens the video link to the room server at ip:port through the UDP
// library of the program folder. A link open to that server stays as it is;
// a room on another server moves the link there, so its requests reach the
// server that streams the room's videos.
void ConnectUDP(const QString& ip, int32_t port);

// What binds the link: the UDP library's UDP_Connect unless a test installs
// another; an empty one puts the library's back.
using UdpConnect = std::function<int32_t(const QString& host, int32_t port)>;
void SetUdpConnect(UdpConnect connect);

}  // namespace korvath
