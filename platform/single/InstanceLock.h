#pragma once

#include "platform/single/FolderLock.h"

#include <QString>

namespace platform {

// "Is this program already running?" for one user: the first instance of a
// program takes the lock on "<program>.lock" in the user data folder and
// keeps it for as long as the object lives; the system lets it go when the
// instance ends, however it ends. It is a folder lock, so that where the user
// data folder is the program folder, it is the very lock of that name there.
class InstanceLock {
public:
    explicit InstanceLock(const QString& programName);

    bool Acquired() const { return lock_.state() == FolderLock::State::Acquired; }
    const FolderLock& lock() const { return lock_; }

private:
    FolderLock lock_;
};

}  // namespace platform
