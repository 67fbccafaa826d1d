#pragma once

#include <QString>

#include <cerrno>
#include <functional>

namespace platform {

// How a rename that never replaces ended: `error` is 0, or the errno value of
// the step that stopped it, and `reason` says in words what failed.
struct RenameOutcome {
    int error = 0;
    QString reason;

    bool ok() const { return error == 0; }
    // Something (a file, a folder, a link) has the new name already.
    bool TargetExists() const { return error == EEXIST; }
};

// Gives `from` the name `to` unless something has that name already: an
// existing target is never replaced, whatever the file system. Where the
// kernel or the file system refuses the no-replace flag (ntfs-3g and bindfs
// answer EINVAL), the file gets its new name as a hard link and loses the
// old one; where hard links are refused too, it is renamed after a look at
// the new name, under a lock on the new name's folder. Both names stay in
// one file system, as every caller's do.
RenameOutcome NoReplaceRename(const QString& from, const QString& to);

// The system calls the rename makes, each answering 0 or an errno value. A
// test installs answers of its own, to play a file system that refuses the
// flag or hard links; an empty member is the system's own call.
struct RenameCalls {
    std::function<int(const char* from, const char* to)> renameNoReplace;
    std::function<int(const char* from, const char* to)> link;
    std::function<int(const char* path)> unlink;
    std::function<int(const char* from, const char* to)> rename;
};
// `calls` answer from now on; RenameCalls{} gives every call back to the system.
void SetRenameCalls(RenameCalls calls);

}  // namespace platform
