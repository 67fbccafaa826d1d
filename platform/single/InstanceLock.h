#pragma once

#include <QLockFile>
#include <QString>

namespace platform {

// "Is this program already running?" for one user: the first instance of a
// program takes the lock and keeps it for as long as the object lives; a lock
// left by an instance that ended is taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString& programName);

    bool Acquired() const { return acquired_; }

private:
    QLockFile lock_;
    bool acquired_ = false;
};

}  // namespace platform
