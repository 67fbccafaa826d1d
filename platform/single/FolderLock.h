#pragma once

#include <QString>

namespace platform {

// "Does another program already work on this folder?" across users: a lock
// on a file in the folder itself, which every user that shares the folder
// sees. The lock is taken once, without waiting, and kept for as long as the
// object lives; the system lets it go when the holder ends, however it ends,
// so a holder that was killed leaves nothing to clean up. The file stays
// (removing it would let two holders lock two different files); programs this
// one starts do not inherit the lock.
class FolderLock {
public:
    enum class State {
        Acquired,     // this object holds the lock
        Held,         // another holder has it
        Unavailable,  // no lock could be made here (a folder not writable, a file system without locks,
                      // something other than a regular file in the lock's place)
    };

    explicit FolderLock(const QString& path);
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    QString path() const { return path_; }
    // Why the lock is unavailable.
    QString ErrorString() const { return error_; }

private:
    int Open();
    // `fd` when it is a regular file's; otherwise closes it and says why.
    int RegularOnly(int fd);

    QString path_;
    int fd_ = -1;
    State state_ = State::Unavailable;
    QString error_;
};

}  // namespace platform
