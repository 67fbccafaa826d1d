#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <sys/types.h>

namespace launcher {

// The packages this account's updater stored, noted in "launch.packages" in
// the user data folder (each account's own) by their paths as each is
// stored, with the file each was stored in and the size it is to have: the
// clean-up removes only the very file the note names (a patch folder may be
// the user's own link to his downloads, where other programs' installers
// have the shape of a package, or shared with another account, whose
// packages are its own; a file the user put at a package's name since is
// his). The note is written whole, by its owner alone; only one that is this
// account's or root's regular file and that no other account may write
// counts (ReadOwnRecord).

// The file a package was stored in.
struct StoredFile {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;  // the package's whole length
};

// "launch.packages" in the user data folder.
QString StoredPackagesPath();

// The names the note holds of packages stored in `folder`, in order; none
// without a note that counts, said in the log.
QStringList StoredPackages(const QString& folder);

// True when the name `name` in `folder` (a link itself, never what it leads
// to) is the very file the note says a package was stored in there, of the
// size the note gives.
bool IsStoredPackage(const QString& folder, const QString& name);

// Notes `name`, stored in `folder` in `file`, in place of what the note held
// for that name; false (with the reason) when the note could not be written.
bool NoteStoredPackage(const QString& folder, const QString& name, const StoredFile& file, QString* error = nullptr);

// Keeps of the packages noted in `folder` only `names` (the note's other
// folders as they are), removing the note when nothing is left; false (with
// the reason) when it could not.
bool KeepStoredPackages(const QString& folder, const QStringList& names, QString* error = nullptr);

}  // namespace launcher
