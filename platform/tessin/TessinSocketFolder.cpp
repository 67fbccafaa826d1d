#include "platform/tessin/TessinSocketFolder.h"

#include "platform/userdata/SocketFolder.h"
#include "platform/userdata/UserDataPath.h"

#include <sys/un.h>

namespace platform::tessin {

std::optional<std::string> TessinSocketPath(std::string& error) {
    const std::string folder = userdata::UserDataPath() + "/tessin";
    if (!userdata::MakePrivateFolder(folder, error)) return std::nullopt;
    std::string path = folder + "/link";
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        error = "\"" + path + "\" is too long for a socket";
        return std::nullopt;
    }
    return path;
}

}  // namespace platform::tessin
