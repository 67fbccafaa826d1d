// Names of local sockets made outside the file layer: a bind in a file that
// makes local addresses, bare or through "::", over lines too; a
// QLocalServer's listen, on a member, one made by new, or a call's result;
// its removeServer. Not std::bind, not a TCP server's listen, not a plain
// listen on a descriptor, not a socket pair; a bind the file declares itself
// is in OwnBind.cpp.
#include "Channel.h"

#include <QTcpServer>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>

QLocalServer& Spare();

bool Channel::Open(const QString& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;  // raw
    if (bind(fd,  // raw
             reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    listen(fd, 4);
    int pair[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    const auto later = std::bind(&Channel::Open, this, name);
    QTcpServer tcp;
    tcp.listen();
    QLocalServer::removeServer(name);  // raw
    auto* other = new QLocalServer;
    other->listen(name);  // raw
    Spare().listen(name);  // raw
    return server_.listen(name);  // raw
}

int Rebind(int fd, const sockaddr_un& address) {
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);  // raw
}
