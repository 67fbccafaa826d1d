#pragma once

#include <QString>

namespace korvath {

// Names in War3's folders, looked at in the folder's listing, which comes
// from the disk: a look-up of a path may be answered from what the kernel
// remembers, and on a FUSE disk that ignores letter case "War3.exe" still
// finds War3's own "war3.exe" a moment after the swap renamed it. A swap or a
// restore lists each folder once (platform::FolderListings) and tells the
// listing of each name it makes or takes away (Made, Gone).
namespace war3names {

// The suffix of a copy not yet complete, and of the client's backup of a
// file whose backup name the user's own file has (each followed by "-2",
// "-3" … where a file has the name already).
inline const QString kTemporarySuffix = QStringLiteral(".korvath-tmp");
inline const QString kBackupSuffix = QStringLiteral(".korvath-bak");
// The name a restore moves the client's copy to, to prove it is that copy
// before it goes.
inline const QString kAsideSuffix = QStringLiteral(".korvath-aside");

// A path in the one spelling the record keeps.
QString Clean(const QString& path);
// The folder a recorded path is in.
QString FolderOf(const QString& path);
// The folder of `path` as it is on disk: the key of its listing.
QString ListedFolder(const QString& path);

// True when a new file cannot take the name `path`: its folder lists that
// name, or lists a name that differs from it only in letter case while a
// look-up of `path` finds a file (a disk that ignores case).
bool Present(const QString& path);
// The entry that `path` names as the folder stores it: that name where the
// folder lists it so, else the first, in the order of their code units, that
// differs from it only in letter case; empty when there is none.
QString StoredPathOf(const QString& path);
// The file `path` names in any letter case, as the folder stores it; `path`
// (its folder as on disk) when there is none.
QString Located(const QString& path);

// This run made `path`, or took it away: the listing is told.
void Made(const QString& path);
void Gone(const QString& path);

// A name beside `target` that nothing has, `target` + `suffix` first, then
// numbered ("-2", "-3" …), after `after` among the names tried; empty when
// every one tried is taken.
QString FreeName(const QString& target, const QString& suffix, const QString& after = QString());

}  // namespace war3names
}  // namespace korvath
