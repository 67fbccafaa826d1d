// A bind the file declares itself is not the system's, local addresses or not.
#include <sys/un.h>

namespace own {
bool bind(int fd, const sockaddr_un& address);
bool Use(const sockaddr_un& address) { return bind(3, address); }
}  // namespace own
