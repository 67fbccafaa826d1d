#pragma once

#include "client/game/start/SwapJournal.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace platform {
class MpqUpdateCalls;
}

namespace korvath {

// The most bytes one start copies into War3's patch archive, counted from
// what the client's archive states before anything is read: War3's whole
// patch archive expands to a fraction of it. A file counts as at least
// kLeastPatchFileBytes, about what the work of adding any file costs in bytes
// copied, which bounds the number of files too.
inline constexpr uint64_t kMostPatchBytes = uint64_t{256} << 20;
inline constexpr uint64_t kLeastPatchFileBytes = 16 * 1024;

// Brings War3's "War3Patch.mpq" (beside the configured program) to the
// content of the client's archive `sourcePath`: every file it names but
// "(listfile)" is added, replacing one of the same name, each once however
// often the archive names it. War3's own archive is first kept as
// "War3Patch.mpq.bak" (once, recorded in `journal`, made under a temporary
// name); without that backup nothing is patched, so the restore can always
// give War3 its own. A "War3Patch.mpq.bak" the client did not make leaves
// the archive unpatched.
//
// What the client's archive states is checked before anything is read, and
// the log says what is passed over and why: a file the archive does not
// name, one stating more than its stored bytes honestly expand to
// (platform::MostHonestBytes), one whose sector table does not fit its
// block; and all of them when together they state more than
// kMostPatchBytes. War3's archive is given room for every file added.
//
// A file of at most a piece (1 MiB) is read once and added from memory; a
// larger one is read through first and then copied a piece read and a piece
// written at a time (the library drops War3's own copy of a file whose add
// ends short, so only a file that reads whole is added). `letEventsRun`,
// when set, runs before each file and between pieces; the update stops where
// the archives were closed meanwhile.
void War3VerChange(const QString& programPath, const QString& sourcePath, platform::MpqUpdateCalls& mpq,
                   const QString& journal = SwapJournal::UserFile(), const std::function<void()>& letEventsRun = {});

}  // namespace korvath
