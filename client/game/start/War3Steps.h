#pragma once

#include "client/game/start/War3Look.h"

#include <QString>
#include <functional>

namespace korvath::war3steps {

// The changes the swap and the restore make to War3's folders, each told to
// the folder's listing (war3names::Made, Gone). A hook runs before each
// change to the disk (a file or the record); a test throws there to end a
// swap or restore as a kill would.
//
// A change decided from a look proves, when it acts, that the name still
// leads to the very file looked at (its device, inode and size): between the
// look and the step another client may have acted through another view of
// the folder (a FUSE view of it, whose locks do not reach the real path), or
// War3's own updater may have written the file. A removal moves the name
// aside first, to a name recorded for that, and removes the file there only
// when it is the one looked at; a rename checks the name it gave. What is
// not the file looked at goes back to its name, and nothing else changes.
void SetHook(std::function<void()> hook);
void Step();

// The answer of a step whose name no longer leads to the file looked at
// (no errno value): the folder is as it was, and a new look decides.
inline constexpr int kChanged = -1;

// What is at `path` now; unknown when nothing is there.
War3FileAt FileAt(const QString& path);

// 0, or the errno value of the call that failed. Removes the file `seen` at
// `path`: through `aside` (a free name the records hold) where one is given,
// else checked just before it goes (a temporary of the client's own).
int Remove(const QString& path, const War3FileAt& seen, const QString& aside = QString());
// A rename that never replaces what has the new name; where `seen` is
// known, only of that file: anything else that had the old name has it back.
int RenameNew(const QString& from, const QString& to, const War3FileAt& seen = {});

}  // namespace korvath::war3steps
