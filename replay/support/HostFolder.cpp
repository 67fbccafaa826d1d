#include "replay/support/HostFolder.h"

#include "platform/userdata/FileChanges.h"
#include "replay/support/TextUtils.h"

#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbay {
namespace {

std::string ExecutableFolder()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    std::string file(path, static_cast<size_t>(n));
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "./" : file.substr(0, slash + 1);
}

struct HostFolderState {
    std::mutex lock;
    std::string folder;
};

HostFolderState& State()
{
    static HostFolderState state;
    return state;
}

bool IsFolder(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string HostFolder()
{
    HostFolderState& state = State();
    std::lock_guard guard(state.lock);
    if (state.folder.empty()) state.folder = ExecutableFolder();
    return state.folder;
}

void SetHostFolder(std::string_view folder)
{
    HostFolderState& state = State();
    std::lock_guard guard(state.lock);
    state.folder = folder.empty() ? ExecutableFolder() : NormalisePath(folder);
}

bool MakeAllFolders(std::string_view path)
{
    const std::string base = HostFolder();
    std::string prefix;
    for (const std::string& part : Split(NormalisePath(path), "/")) {
        if (!prefix.empty()) prefix.push_back('/');
        prefix += Trim(part, true, true);
        std::string folder = base + prefix;
        if (!IsFolder(folder) && !platform::userdata::MakeFolder(folder, 0755)) break;
    }
    return IsFolder(base + NormalisePath(path));
}

}  // namespace quillbay
