#pragma once

#include "client/game/start/SwapJournal.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace platform {
class MpqUpdateCalls;
}

namespace korvath {

// Brings War3's "War3Patch.mpq" (beside the configured program) to the
// content of the client's archive `sourcePath`: every file it names but
// "(listfile)" is added, replacing one of the same name, whatever its
// content; two names of one stored file are two files. War3's own archive
// is first kept as "War3Patch.mpq.bak" (once, recorded in `journal`, made
// under a temporary name); without that backup nothing is patched, so the
// restore can always give War3 its own. A "War3Patch.mpq.bak" the client did
// not make leaves the archive unpatched. The library writes into the copy
// the client placed, held by its descriptor from before the first write.
//
// What the client's archive states is checked before any file is read, and
// the log says what is passed over and why: a file the archive does not
// name, one whose sector table does not fit its block. The whole archive is
// refused only for what it makes the start do beyond its own bytes: where
// the look-ups of its names pass more entries than a second of the
// library's (platform::MpqUpdateCalls::SFileListFiles), or where its names
// (its list among them) state more than their stored bytes hold
// (platform::MpqStatedBytes: names that share stored bytes, bytes that
// inflate past what War3's data does). An honest archive is added whatever
// its size and its table's fill, and the log says what it cost. War3's
// archive is given room for every file added.
//
// A file of at most a piece (1 MiB) is read once and added from memory; a
// larger one is read through first and then copied a piece read and a piece
// written at a time (the library drops War3's own copy of a file whose add
// ends short, so only a file that reads whole is added). `letEventsRun`,
// when set, runs before each file and between pieces; the update stops where
// the archives were closed meanwhile.
//
// Returns what the user is told where the start waits: that War3's archive
// stays as it was (its backup not made, the client's archive refused or
// holding nothing War3 could be given), or which files of the client's
// archive War3 goes without, and why; empty when every named file was added,
// and where War3's own archive or the client's is not there or War3's
// cannot be opened (said in the log). Where War3's folder must not be
// changed at all (a swap record cannot be read), nothing is patched and
// `refused` says why: War3 must not start.
QString War3VerChange(const QString& programPath, const QString& sourcePath, platform::MpqUpdateCalls& mpq,
                      const QString& journal = SwapJournal::UserFile(), const std::function<void()>& letEventsRun = {},
                      QString* refused = nullptr);

}  // namespace korvath
