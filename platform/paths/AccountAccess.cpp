#include "platform/paths/AccountAccess.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::shared_ptr<const AccountAccess>& View() {
    static std::shared_ptr<const AccountAccess> view;
    return view;
}

// Reads an entry of the system's account or group list through `read` (a
// getpwuid_r or getgrgid_r) into `text`, grown while the entry does not fit
// (a group of many members); false when it cannot be read.
template <typename Read>
bool ReadEntry(std::vector<char>& text, Read read) {
    text.resize(16384);
    for (;;) {
        const int error = read(text.data(), text.size());
        if (error == 0) return true;
        if (error != ERANGE || text.size() >= (size_t{1} << 24)) return false;
        text.resize(text.size() * 2);
    }
}

// Asked for the effective user, who opens and makes the files.
bool Allows(const QString& path, int mode) {
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

}  // namespace

bool AccountAccess::Owns(const QString& path) const {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == geteuid();
}

bool AccountAccess::OwnsOrRoot(const QString& path) const {
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && (info.st_uid == geteuid() || info.st_uid == 0);
}

bool AccountAccess::MayRead(const QString& path) const { return Allows(path, R_OK); }

bool AccountAccess::MayWriteIn(const QString& folder) const { return Allows(folder, W_OK | X_OK); }

bool AccountAccess::HasGroupToItself(gid_t group) const {
    struct passwd account {};
    struct passwd* foundAccount = nullptr;
    std::vector<char> accountText;
    const bool known = ReadEntry(accountText, [&](char* text, size_t size) {
        return getpwuid_r(geteuid(), &account, text, size, &foundAccount);
    });
    if (!known || !foundAccount || account.pw_gid != group) return false;
    struct group entry {};
    struct group* foundGroup = nullptr;
    std::vector<char> groupText;
    const bool listed = ReadEntry(groupText, [&](char* text, size_t size) {
        return getgrgid_r(group, &entry, text, size, &foundGroup);
    });
    if (!listed || !foundGroup || std::strcmp(entry.gr_name, account.pw_name) != 0) return false;
    for (char** member = entry.gr_mem; *member; ++member) {
        if (std::strcmp(*member, account.pw_name) != 0) return false;
    }
    return true;
}

const AccountAccess& ThisAccount() {
    static const AccountAccess process;
    const std::shared_ptr<const AccountAccess>& view = View();
    return view ? *view : process;
}

void SetThisAccount(std::shared_ptr<const AccountAccess> view) { View() = std::move(view); }

}  // namespace platform
