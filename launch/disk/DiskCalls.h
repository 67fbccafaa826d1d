#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

namespace launcher {

// The system calls by which the updater changes files, in one table for the
// whole program, so that a test can make any one of them fail as a disk
// would (full, read-only, an immutable file). Each member behaves as the
// system call it names: -1 with errno set when it fails.
struct DiskCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, void* data, size_t size)> read;
    std::function<ssize_t(int fd, const void* data, size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> unlink;
    std::function<int(const char* path, struct stat* info)> lstat;
    std::function<int(int fd, mode_t mode)> fchmod;
    std::function<int(int fd, uid_t owner, gid_t group)> fchown;
    std::function<int(const char* path, mode_t mode)> mkdir;
    std::function<int(const char* path, struct statvfs* info)> statvfs;
    // The names a folder holds, "." and ".." left out, as opendir and readdir
    // give them, byte for byte (a name need not be UTF-8): 0, or -1 with
    // errno set when the folder cannot be read whole.
    std::function<int(const char* path, QList<QByteArray>* names)> listFolder;
};

// The system's own calls.
DiskCalls SystemDiskCalls();
// The calls in use: the system's own unless a test replaced them.
DiskCalls& Disk();

// Why a system call failed with `error`, an errno value, in the words the
// user reads in a box: Chinese, whatever the locale.
QString SystemReason(int error);

// Writes every one of `size` bytes to `fd`, in as many calls as it takes;
// false (with the system's reason, and in `words` the user's) when it could
// not.
bool WriteAll(int fd, const char* data, qint64 size, QString& reason, QString* words = nullptr);

// The calls below change names only in a folder reached through no symbolic
// link of another account (platform::userdata::FolderFollowsOwnLinks): one
// account's link never leads the updater of another into a folder of its
// choosing.

// Removes the file `path` (a symbolic link itself, never what it leads to);
// true when it is gone or was not there, false with the system's reason.
bool RemoveFile(const QString& path, QString* reason = nullptr);
// The same for a path as the disk spells it, byte for byte.
bool RemoveFile(const QByteArray& path, QString* reason = nullptr);

// Gives `from` the name `to`, replacing what has it; false with the system's
// reason.
bool RenameFile(const QString& from, const QString& to, QString* reason = nullptr);

// Who may write what the updater makes. What the program folder holds for
// every account that runs it (a released file, a folder, the temporary of
// either) takes the access its folder gives its group
// (platform::GroupAccess); a record the updater reads back to act on (a
// package it stores, a note, a journal, the INI block it releases) is
// written by its owner alone. Neither is ever written by everyone.
enum class Access { Shared, OwnerWrites };

// Makes a new file at `path` to be written, with `access`: nothing that has
// the name already is opened (a link included). The descriptor, or -1 with
// errno set.
int CreateNewFile(const QString& path, Access access = Access::Shared);

// True when something (a file, a folder, a link) has the name `path`; on a
// disk that ignores letter case, in any case. A name that cannot be looked
// at counts as taken.
bool NameTaken(const QString& path);

// Makes the folder `path` (one level) with the group access its folder
// gives (platform::GroupAccess); false with the system's reason.
bool MakeFolder(const QString& path, QString* reason = nullptr);

}  // namespace launcher
