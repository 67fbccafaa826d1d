#pragma once

#include <QString>
#include <QStringList>

namespace launcher {

// Removes what a killed updater left of its own temporaries in the program
// folder `folder`, and nothing else:
// - "<file>.launch-tmp" of a released file, in any folder below it;
// - an FMZ file "<file>.xxx" of a package, which a release expands and
//   deletes, and the "<file>.tmp" of its expansion beside it (for the
//   updater's own, "launch.new.tmp" beside "launch.xxx");
// - "tmpb.ini", and the save temporaries (platform::WholeFile) of "ver.ini"
//   and "gamelist.xml" in the folder itself;
// - "<k>.xml.part" and its save temporaries in each game folder "g<k>".
// Returns the paths it removed. Must run while no other updater runs.
QStringList RemoveStaleTemporaries(const QString& folder);

}  // namespace launcher
