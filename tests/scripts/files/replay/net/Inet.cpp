// An internet socket's bind names nothing on disk.
#include <netinet/in.h>
#include <sys/socket.h>

int Listen(int fd, const sockaddr_in& address) {
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}
