#pragma once

#include <QString>

namespace platform {

// Whether some program holds the folder lock (FolderLock) at `path`, looked
// at without keeping it: the lock is asked for shared, without waiting, and
// let go at once, so that a holder is seen and none is kept out beyond that
// instant. A lock file that is not there, or is no regular file, is held by
// no one.
bool LockHeldByAnyone(const QString& path);

}  // namespace platform
