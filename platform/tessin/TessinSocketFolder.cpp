#include "platform/tessin/TessinSocketFolder.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::tessin {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string UserDataFolder() {
    std::string folder = Variable("KORVATH_USER_DATA");
    if (!folder.empty()) return folder;
    folder = Variable("XDG_CONFIG_HOME");
    if (folder.empty()) folder = Variable("HOME") + "/.config";
    return folder + "/korvath";
}

// mkdir -p; the folders it makes are the user's alone.
bool MakePath(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

std::optional<std::string> TessinSocketPath(std::string& error) {
    const std::string folder = UserDataFolder() + "/tessin";
    if (!MakePath(folder)) {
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
