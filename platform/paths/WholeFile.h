#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace platform {

// A file that is never half-written: the bytes go to a temporary beside the
// target and take its place in one rename once they are all on disk. The
// temporary is named after the target, "<name>.korvath-save-" followed by six
// random letters or digits: a name no user gives a file, so that the copy a
// killed run leaves can be told from the user's own files
// (RemoveStaleSaveCopies). A save holds a lock on its temporary until the
// rename, so that a sweep in another process leaves it alone. A target that
// exists keeps its permissions but others' write; a new one gets the group
// access of its folder (GroupAccess); a symbolic link that this account or root made
// keeps pointing at the file, which is the one replaced (or made, where the
// link leads to a name not made yet in a folder that is there:
// userdata::FolderOfMissingError), and a save through a link of another
// account, through a link whose target's folder is away, or of a new file
// in the mount point of a disk that is not mounted, is refused.
class WholeFile {
public:
    explicit WholeFile(QString target);
    // Removes the temporary unless it was committed.
    ~WholeFile();

    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool Open();
    bool Write(const QByteArray& bytes);
    // Only the file's owner may read or write it.
    bool SetOwnerOnly();
    // Only the file's owner may write it; who may read it stays as its
    // folder or the file it replaces gives. On a disk that keeps one mode
    // for all its files, the file keeps that one.
    bool SetOwnerWritesOnly();
    // Puts the bytes on disk and renames the temporary over the target; false
    // (and the temporary gone) when that could not be done.
    bool Commit();

    QString FileName() const { return target_; }
    QString ErrorString() const { return error_; }
    // The system's error number of the step that failed; 0 where none is known.
    int SystemError() const { return errno_; }

    // True when `name` is a temporary this class makes for a file named
    // `fileName` (both without their folder).
    static bool IsTemporaryOf(const QString& name, const QString& fileName);
    // The file a save of `target` replaces: `target`, or the file its chain of
    // own symbolic links ends at; the temporary lies beside that file.
    static QString WrittenFile(const QString& target);

    // Whose temporaries a removal takes.
    enum class Whose { Any, ThisAccounts };
    // Removes `path`, a temporary of this class, unless a save still under
    // way in some process holds it (or, for ThisAccounts, another account
    // owns it); true when it was removed.
    static bool RemoveUnheld(const QString& path, Whose whose = Whose::Any);

    // `hook` runs right after a save looks at the file it replaces, to play
    // another process that removes that file then; an empty one runs nothing.
    static void SetAfterLook(std::function<void(const QString& file)> hook);

private:
    bool FollowsOwnLinks();
    bool HoldTemporary();
    void Discard();

    QString target_;
    QFile temp_;
    QString error_;
    int errno_ = 0;
};

}  // namespace platform
