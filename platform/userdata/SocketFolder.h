#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace platform::userdata {

// The folders where the programs give their local sockets names: folders of
// this account's own, where no other account can make a name first, listen
// in the programs' place or put a file in the way.

// What has a name, as a person would say it: "a file of this account's",
// "a folder of another account's (uid 1001)".
std::string NameHolder(mode_t mode, uid_t owner);

// Makes the folder `folder` (and the folders above it that are missing),
// 0700, unless it is there; true when it is then a folder of this account's
// (SocketAccount) in which no other account may make names. Else false, with
// `error` saying what has the name: another account's folder, a file, a link.
bool MakePrivateFolder(const std::string& folder, std::string& error);

// Whether `folder` is such a folder, looked at and not made; "" when it is,
// else what has the name. `another` tells whether another account's folder or
// file is the cause.
std::string PrivateFolderFault(const std::string& folder, bool* another = nullptr);

// The path of the local socket `name` in this account's socket folder: the
// first of "sockets" in the user data folder `userData`, "korvath" in
// $XDG_RUNTIME_DIR (when that is a folder of this account's own) and
// "korvath-<uid>" in the temporary folder ($TMPDIR, else /tmp) that is a
// private folder of this account's and keeps the path within a socket's
// bound. None, with `error` saying why each could not serve, when no folder
// can.
std::optional<std::string> AccountSocketPath(const std::string& userData, const std::string& name, std::string& error);

}  // namespace platform::userdata
