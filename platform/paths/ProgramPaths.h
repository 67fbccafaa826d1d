#pragma once

#include <QString>
#include <optional>

namespace platform {

// The program folder: the folder of the executable unless a test set another.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);

// The per-user data folder (what Windows keeps in the registry and in its
// system folder lives here): the one a test set, else the account's as every
// program of the suite finds it (platform::userdata::UserDataPath). Made on
// first use, private to the account, but not in the mount point of a disk
// that is not mounted (UserDataAway).
QString UserDataFolder();
void SetUserDataFolder(const QString& folder);
// The mount point of the disk that is not mounted and on which the user data
// folder belongs (userdata::AwayMountPoint): the folder is away, and what the
// programs keep there is not kept. Empty while it is there or can be made.
QString UserDataAway();

// Maps a path written with "\" or "/" to the file as it is on disk, matching
// each component without regard to letter case. A relative path is taken under
// the program folder. Components that do not exist are kept as written.
QString ResolvePath(const QString& path);

// True for a name of one component: not empty, no "\" or "/", not "." or "..",
// no drive ("X:") part.
bool IsPlainName(const QString& name);

// Resolves a name that comes from outside (server, catalogue, package, peer)
// under `folder`. Fails for anything that could leave the folder: an empty or
// absolute name, a drive, a ".." or "." component, and, unless sub-folders are
// allowed, any separator at all.
std::optional<QString> ConfinedPath(const QString& folder, const QString& name, bool allowSubfolders = false);
// The same with `folder` taken as it is on disk (a folder the program found
// already): only the components of `name` are matched, so that a name costs
// the look-ups of its own components.
std::optional<QString> ConfinedPathIn(const QString& folder, const QString& name, bool allowSubfolders = false);

}  // namespace platform
