#include "platform/tessin/TessinSocketFolder.h"

#include "platform/userdata/UserDataPath.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::tessin {

std::optional<std::string> TessinSocketPath(std::string& error) {
    const std::string folder = userdata::UserDataPath() + "/tessin";
    if (!userdata::MakeFolders(folder)) {
        error = "\"" + folder + "\" cannot be made: " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        error = "\"" + folder + "\" is not a folder of this user";
        return std::nullopt;
    }
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
        error = "\"" + folder + "\" cannot be made private: " + std::strerror(errno);
        return std::nullopt;
    }
    std::string path = folder + "/link";
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        error = "\"" + path + "\" is too long for a socket";
        return std::nullopt;
    }
    return path;
}

}  // namespace platform::tessin
