#include "platform/userdata/SocketFolder.h"

#include "platform/userdata/SocketAccount.h"
#include "platform/userdata/UserDataPath.h"

#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::userdata {
namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string Mode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

}  // namespace

std::string NameHolder(mode_t mode, uid_t owner) {
    std::string kind = "a device";
    if (S_ISDIR(mode)) kind = "a folder";
    if (S_ISLNK(mode)) kind = "a link";
    if (S_ISREG(mode)) kind = "a file";
    if (S_ISSOCK(mode)) kind = "a socket";
    if (S_ISFIFO(mode)) kind = "a pipe";
    if (owner == ThisSocketAccount().Id()) return kind + " of this account's";
    return kind + " of another account's (uid " + std::to_string(owner) + ")";
}

std::string PrivateFolderFault(const std::string& folder, bool* another) {
    if (another) *another = false;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) return Quoted(folder) + " cannot be looked at: " + std::strerror(errno);
    const bool others = info.st_uid != ThisSocketAccount().Id();
    if (another) *another = others;
    if (!S_ISDIR(info.st_mode)) {
        return Quoted(folder) + " is " + NameHolder(info.st_mode, info.st_uid) + ", not a folder";
    }
    if (others) return Quoted(folder) + " is " + NameHolder(info.st_mode, info.st_uid);
    // The owner's own mode bits aside: only what others are given matters.
    if ((info.st_mode & 022) != 0) {
        return "other accounts may make names in " + Quoted(folder) + " (mode " + Mode(info.st_mode) + ")";
    }
    return {};
}

bool MakePrivateFolder(const std::string& folder, std::string& error) {
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 && !MakeFolders(folder)) {
        const int why = errno;
        // What took the name meanwhile is said as what it is.
        if (lstat(folder.c_str(), &info) != 0) {
            error = Quoted(folder) + " cannot be made: " + std::strerror(why);
            return false;
        }
    }
    error = PrivateFolderFault(folder);
    return error.empty();
}

std::optional<std::string> AccountSocketPath(const std::string& userData, const std::string& name, std::string& error) {
    std::vector<std::string> faults;
    const auto serves = [&](const std::string& folder) {
        const std::string path = folder + "/" + name;
        if (path.size() >= sizeof(sockaddr_un::sun_path)) {
            faults.push_back(Quoted(path) + " is too long for a socket");
            return false;
        }
        std::string fault;
        if (MakePrivateFolder(folder, fault)) return true;
        faults.push_back(fault);
        return false;
    };
    if (!userData.empty() && userData.front() == '/' && serves(userData + "/sockets")) return userData + "/sockets/" + name;
    // A runtime folder that is not this account's own is not one: a process
    // that another account started may have been handed that account's.
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/') {
        const std::string fault = PrivateFolderFault(runtime);
        if (!fault.empty()) {
            faults.push_back("XDG_RUNTIME_DIR: " + fault);
        } else if (serves(runtime + "/korvath")) {
            return runtime + "/korvath/" + name;
        }
    }
    std::string temporary = Variable("TMPDIR");
    if (temporary.empty() || temporary.front() != '/') temporary = "/tmp";
    const std::string shared = temporary + "/korvath-" + std::to_string(ThisSocketAccount().Id());
    if (serves(shared)) return shared + "/" + name;
    error.clear();
    for (const std::string& fault : faults) error += (error.empty() ? "" : "; ") + fault;
    return std::nullopt;
}

}  // namespace platform::userdata
