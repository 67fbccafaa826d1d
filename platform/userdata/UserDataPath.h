#pragma once

#include <string>

namespace platform::userdata {

// The account's data folder: KORVATH_USER_DATA, else "korvath" in
// $XDG_CONFIG_HOME (an absolute one), else in $HOME/.config. Every program
// and library of the suite finds it here, so that each account's files meet
// in one folder whoever writes them.
std::string UserDataPath();

// Makes each folder of the absolute `path` that is missing, private to the
// account (0700); true when `path` is then a folder, else false with errno
// saying why. Nothing is made in the mount point of a disk that is not
// mounted (AwayMountPoint): errno is ENOMEDIUM then.
bool MakeFolders(const std::string& path);

}  // namespace platform::userdata
