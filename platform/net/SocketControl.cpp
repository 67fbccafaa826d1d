#include "platform/net/SocketControl.h"

#include "platform/net/TcpSocketControl.h"
#include "platform/net/UdpSocketControl.h"

namespace platform {

std::unique_ptr<SocketControl> CreateSocketControl(int protocol) {
    if (protocol == SocketControl::kUdp) return std::make_unique<UdpSocketControl>();
    return std::make_unique<TcpSocketControl>();
}

}  // namespace platform
