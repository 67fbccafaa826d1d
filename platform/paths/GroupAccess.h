#pragma once

#include <QString>
#include <sys/stat.h>

namespace platform {

// A program folder that an administrator opened to a group (group-writable,
// its folders setgid, as a shared install is set up) stays open to that
// group: what a program makes there gets the access the folder gives its
// group, whatever the maker's umask took away. Only what belongs to the
// folder's group gets it: a setgid folder gives what is made in it its own
// group; elsewhere the maker's group is the folder's only by chance, and
// another group gains nothing. Bits are only ever added.

// The permission bits `made` (a file or folder inside the folder described
// by `folder`) should have: its own, with the group's read, write and search
// bits as far as the folder gives them to its group (a file's as far as its
// owner has them too), and a folder's setgid bit when the folder has one.
mode_t WithFolderGroupAccess(const struct stat& folder, const struct stat& made);

// Gives the file or folder open at `fd`, just made in `folder`, that access;
// false (errno set) when it was refused.
bool GiveFolderGroupAccess(int fd, const QString& folder);
// The same for `path` itself (a symbolic link is left as it is).
bool GiveFolderGroupAccess(const QString& path);

// Makes the folder `path` (one level) with that access; false (errno set)
// when it could not be made. One that exists already is not touched.
bool MakeSharedFolder(const QString& path);

}  // namespace platform
