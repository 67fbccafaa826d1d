#pragma once

#include <QString>
#include <QStringList>

namespace launcher {

// Removes what a killed updater left of its own temporaries in the program
// folder `folder`, and nothing else:
// - while "tmpb.ini" holds the INI block of a package whose release was cut
//   short, the temporaries that release makes for the files it lists
//   (PackageRelease::Temporaries; a new updater its record vouches for
//   stays to take its name), then "tmpb.ini" itself;
// - "tmpb.ini.launch-tmp", the INI block of a release killed while it wrote it;
// - the save temporaries (platform::WholeFile) of "tmpb.ini", "ver.ini",
//   "gamelist.xml" and the new updater's record in the folder itself, unless
//   a save still writes them;
// - "<k>.xml.part" and its save temporaries in each game folder "g<k>".
// A file of the user's that merely looks like a temporary ("notes.xxx",
// "a.launch-tmp") stays, and so does anything a name leads to outside the
// folder. Returns the paths it removed. Must run while no other updater runs
// on the folder (the updater's folder lock).
QStringList RemoveStaleTemporaries(const QString& folder);

}  // namespace launcher
