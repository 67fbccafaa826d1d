#pragma once

#include <QString>

namespace platform {

// A save of `file` through WholeFile that was killed before its rename leaves
// its temporary beside the file. Removes such temporaries of `file` and
// nothing else: a file the user named "<file>.backup" or the like stays, and
// so does the temporary of a save that another process is still writing.
void RemoveStaleSaveCopies(const QString& file);
// The same for a file in a folder other accounts may write too (War3's):
// only the copies this account owns go, another account's are its own.
void RemoveOwnStaleSaveCopies(const QString& file);

}  // namespace platform
