#pragma once

#include <QString>
#include <functional>

namespace platform {

// An exclusive lock on a folder itself while the object lives: every process
// of the program that changes the folder's names on the rename's last road,
// or makes or undoes the War3 swap there, takes it, whichever account runs
// it. It leaves no file, and the system lets it go when its holder ends,
// however it ends. Within one process a hold inside another of the same
// folder is that hold.
class FolderHold {
public:
    enum class State {
        Held,
        Busy,     // another process holds it (only when not waiting)
        NoLocks,  // the folder cannot be opened or locked
    };

    // Waits for the lock when `wait`, else answers Busy at once.
    FolderHold(const QString& folder, bool wait);

    // The folder whose lock a hold of `folder` takes: `folder` itself. The
    // lock is the file system object's, so two views of one folder through
    // FUSE (a bindfs view and the real path) take locks that never meet; a
    // test plays such a view by answering a folder of its own. An empty
    // function gives every folder back its own lock.
    using LockedFolder = std::function<QString(const QString& folder)>;
    static void SetLockedFolder(LockedFolder locked);
    ~FolderHold();
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

    State state() const { return state_; }
    // True unless another process holds the folder.
    bool Free() const { return state_ != State::Busy; }

private:
    QString key_;  // the folder's device and inode while held
    State state_ = State::NoLocks;
};

}  // namespace platform
