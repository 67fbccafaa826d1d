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
// what the names of the client's archive state before anything is read:
// every name counts, however many share one file's stored bytes. 16 MiB is
// what one second of a start deflates at the library's slowest here (text
// whose many short matches take it about 57 ms a MiB, bench_war3start's
// shapes), so that no archive costs a start more than about a second above
// an honest one of its length. A file counts as at least
// kLeastPatchFileBytes, about what adding any file costs in bytes copied
// (some 47 us), which bounds the number of files (kMostPatchFiles) too.
inline constexpr uint64_t kMostPatchBytes = uint64_t{16} << 20;
inline constexpr uint64_t kLeastPatchFileBytes = 2 * 1024;
inline constexpr uint32_t kMostPatchFiles = static_cast<uint32_t>(kMostPatchBytes / kLeastPatchFileBytes);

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
// name, one whose sector table does not fit its block; and all of them when
// the list of names or the look-ups of the names cost more than a listing
// allows (platform::MpqUpdateCalls::SFileListFiles, at most kMostPatchFiles
// files), or when together they state more than kMostPatchBytes. War3's
// archive is given room for every file added.
//
// A file of at most a piece (1 MiB) is read once and added from memory; a
// larger one is read through first and then copied a piece read and a piece
// written at a time (the library drops War3's own copy of a file whose add
// ends short, so only a file that reads whole is added). `letEventsRun`,
// when set, runs before each file and between pieces; the update stops where
// the archives were closed meanwhile.
//
// Returns what the user is told where the start waits: which files of the
// client's archive War3 goes without, and why; empty when every named file
// was added, and where War3's own archive is not there or cannot be opened
// (War3's own matter, said in the log). Where War3's folder must not be
// changed at all (a swap record cannot be read), nothing is patched and
// `refused` says why: War3 must not start.
QString War3VerChange(const QString& programPath, const QString& sourcePath, platform::MpqUpdateCalls& mpq,
                      const QString& journal = SwapJournal::UserFile(), const std::function<void()>& letEventsRun = {},
                      QString* refused = nullptr);

}  // namespace korvath
