#include "replay/support/LibraryFiles.h"

#include "platform/userdata/LinkRule.h"
#include "platform/userdata/UserDataPath.h"
#include "replay/support/HostFolder.h"
#include "replay/support/Library.h"

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace quillbay {
namespace {

struct AccountFolderState {
    std::mutex lock;
    bool set = false;
    std::string folder;
};

AccountFolderState& LibraryFilesState()
{
    static AccountFolderState state;
    return state;
}

}  // namespace

std::FILE* OpenToWriteAnew(const std::string& path, std::string* why)
{
    const int fd = platform::userdata::OpenOwnFile(path, O_WRONLY | O_CREAT | O_TRUNC, 0666, why);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        if (why) *why = "it cannot be written";
    }
    return file;
}

std::FILE* CreateLibraryFile(const std::string& name, std::string* where)
{
    const std::string hostPath = HostFolder() + name;
    *where = hostPath;
    std::string why;
    if (std::FILE* file = OpenToWriteAnew(hostPath, &why)) return file;
    const std::string own = AccountFolder();
    if (own.empty() || !platform::userdata::MakeFolders(own)) {
        LogLine("%s cannot be written (%s): nothing is written", hostPath.c_str(), why.c_str());
        return nullptr;
    }
    const std::string ownPath = own + "/" + name;
    std::string ownWhy;
    std::FILE* file = OpenToWriteAnew(ownPath, &ownWhy);
    if (file == nullptr) {
        LogLine("%s cannot be written (%s), nor %s (%s): nothing is written", hostPath.c_str(), why.c_str(),
                ownPath.c_str(), ownWhy.c_str());
        return nullptr;
    }
    LogLine("%s cannot be written (%s): written as %s", hostPath.c_str(), why.c_str(), ownPath.c_str());
    *where = ownPath;
    return file;
}

std::string AccountFolder()
{
    AccountFolderState& state = LibraryFilesState();
    std::lock_guard guard(state.lock);
    if (!state.set) {
        state.folder = platform::userdata::UserDataPath();
        state.set = true;
    }
    return state.folder;
}

void SetAccountFolder(std::string_view folder)
{
    AccountFolderState& state = LibraryFilesState();
    std::lock_guard guard(state.lock);
    state.folder = std::string(folder);
    state.set = true;
}

}  // namespace quillbay
