#pragma once

#include <QString>
#include <sys/stat.h>

namespace platform {

// A program folder that an administrator opened to a group (with or without
// setgid on its folders) stays open to that group: what a program makes
// there gets the access the folder gives its group, whatever the maker's
// umask took away, so that no member locks another out of what it made. In a
// folder its group may write, what is made takes the folder's group: a
// setgid folder gives it by itself; elsewhere the maker gives it where the
// system lets it (the maker is of that group). Only what then belongs to the
// folder's group gets the access the folder gives its group; another group
// gains nothing. Others never get write on what a program makes, whatever
// the folder gives them (a folder everyone may write included): every
// account would otherwise change what this one runs, reads back or acts on.
// A folder made inside a sticky folder is sticky too, so that no account
// removes or replaces another's files in it.

// The permission bits `made` (a file or folder inside the folder described
// by `folder`) should have: its own, with the group's read, write and search
// bits as far as the folder gives them to its group when it belongs to that
// group (a file's as far as its owner has them too), without others' write,
// and a folder's setgid bit when the folder has one and it belongs to the
// folder's group, its sticky bit when the folder has one.
mode_t WithFolderGroupAccess(const struct stat& folder, const struct stat& made);

// The same for a record the program reads back to act on: what
// WithFolderGroupAccess gives but write, which its owner alone keeps.
mode_t WithFolderReadAccess(const struct stat& folder, const struct stat& made);

// The group `made` (a file or folder inside the folder described by
// `folder`) should belong to: the folder's where the folder's group may
// write there, else its own.
gid_t FolderGroupFor(const struct stat& folder, const struct stat& made);

// Gives the file or folder open at `fd`, just made in `folder`, the folder's
// group where it should take it and that access; false (errno set) when a
// change of mode was refused.
bool GiveFolderGroupAccess(int fd, const QString& folder);
// The same for `path` itself (a symbolic link is left as it is).
bool GiveFolderGroupAccess(const QString& path);
// Gives the record open at `fd`, just made in `folder`, the access
// WithFolderReadAccess gives: a disk that keeps one mode for all its files
// (FAT, exFAT) refuses its owner a change, and the record keeps that one.
bool GiveFolderReadAccess(int fd, const QString& folder);

// Makes the folder `path` (one level) with that access; false (errno set)
// when it could not be made. One that exists already is not touched.
bool MakeSharedFolder(const QString& path);

}  // namespace platform
