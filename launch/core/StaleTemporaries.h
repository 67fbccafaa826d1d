#pragma once

#include <QString>
#include <QStringList>

namespace launcher {

// Removes what a killed updater left of its own temporaries in the program
// folder `folder`, and nothing else:
// - the names the journals of releases cut short record (TemporaryJournal),
//   each only where the folder stores exactly that name, it is a plain
//   file inside the folder of this account's and it has the form of a
//   temporary a release makes (a new updater its record vouches for stays
//   to take its name), then the journals, unless one of those names could
//   not be removed: the journals stay to name it to a later start. Only a
//   journal that is this account's or root's regular file no other account
//   may write counts, and only this account's goes; what a journal names
//   and is not removed, and what has a journal's name and does not count,
//   is said in the log;
// - where no journal is there, what a release of an earlier version left:
//   while "tmpb.ini", this account's or root's and no other's to write,
//   holds a whole INI block, the temporaries of this account's that release
//   made for the files it lists (PackageRelease::EarlierTemporaries), then
//   "tmpb.ini" itself, and "tmpb.ini.launch-tmp", the INI block of one killed
//   while it wrote it; each only as stored exactly so;
// - the save temporaries (platform::WholeFile, and the updater's own of the
//   same mark) of "tmpb.ini", "ver.ini", "gamelist.xml", the new updater's
//   record, the journal and "launch.failed" in the folder itself, unless a
//   save still writes them;
// - "<k>.xml.part" and its save temporaries in each game folder "g<k>".
// Every temporary removed is this account's: another account's are its own.
// A file of the user's that merely looks like a temporary ("notes.xxx",
// "a.launch-tmp", "VER.INI.LAUNCH-TMP" on a disk that ignores letter case)
// stays, and so does anything a name leads to outside the folder. Returns the
// paths it removed. Must run while no other updater runs on the folder (the
// updater's folder lock).
QStringList RemoveStaleTemporaries(const QString& folder);

}  // namespace launcher
