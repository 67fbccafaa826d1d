#include "platform/userdata/UserDataPath.h"

#include "platform/userdata/AwayMountPoint.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace platform::userdata {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string UserDataPath() {
    std::string folder = Variable("KORVATH_USER_DATA");
    if (!folder.empty()) return folder;
    // A relative XDG_CONFIG_HOME is not one: the XDG rules ignore it, as Qt does.
    folder = Variable("XDG_CONFIG_HOME");
    if (folder.empty() || folder.front() != '/') folder = Variable("HOME") + "/.config";
    return folder + "/korvath";
}

bool MakeFolders(const std::string& path) {
    if (!AwayMountPoint(path).empty()) {
        errno = ENOMEDIUM;
        return false;
    }
    if (IsFolder(path)) return true;
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    if (IsFolder(path)) return true;
    errno = ENOTDIR;
    return false;
}

}  // namespace platform::userdata
