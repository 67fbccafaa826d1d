#pragma once

#include "client/game/start/SwapJournal.h"

#include <QString>

namespace platform {
class MpqUpdateCalls;
}

namespace korvath {

// Brings War3's "War3Patch.mpq" (beside the configured program) to the
// content of the client's archive `sourcePath`: every file but "(listfile)"
// is added, replacing one of the same name. War3's own archive is first kept
// as "War3Patch.mpq.bak" (once, recorded in `journal`, made under a temporary
// name); without that backup nothing is patched, so the restore can always
// give War3 its own. A "War3Patch.mpq.bak" the client did not make leaves
// the archive unpatched. A file whose stated size is more than the client's
// archive can hold is passed over, and an archive whose header states tables
// beyond its length is not opened; the log says which.
void War3VerChange(const QString& programPath, const QString& sourcePath, platform::MpqUpdateCalls& mpq,
                   const QString& journal = SwapJournal::UserFile());

}  // namespace korvath
