#pragma once

#include <QString>
#include <functional>

namespace korvath::war3steps {

// The changes the swap and the restore make to War3's folders, each told to
// the folder's listing (war3names::Made, Gone). A hook runs before each
// change to the disk (a file or the record); a test throws there to end a
// swap or restore as a kill would.
void SetHook(std::function<void()> hook);
void Step();

// 0, or the errno value of the call that failed.
int Remove(const QString& path);
// A rename that never replaces what has the new name.
int RenameNew(const QString& from, const QString& to);

}  // namespace korvath::war3steps
