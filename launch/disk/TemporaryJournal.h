#pragma once

#include "launch/disk/DiskCalls.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace launcher {

// The names of the temporaries a release makes in the program folder, each
// recorded before the file is made, so that a start after a kill removes
// exactly those and nothing of the user's. The journal is "launch.journal"
// in the program folder, or the first free "launch.journal-<n>" when
// something else has that name: it is written under a name of the program's
// own mark (as platform::WholeFile names its copies) and then given its name
// without replacing anything, so that it is never found half-made, and only
// its owner writes it. Once a
// record cannot be written whole, the journal records nothing more. What the
// journal serves is a start after a kill, which loses nothing written: its
// records are not waited onto the disk.
class TemporaryJournal {
public:
    static const QString kName;

    explicit TemporaryJournal(QString folder);
    // Closes the journal; the file stays.
    ~TemporaryJournal();

    TemporaryJournal(const TemporaryJournal&) = delete;
    TemporaryJournal& operator=(const TemporaryJournal&) = delete;

    // Makes the journal; false with the reason in ErrorString().
    bool Open();
    bool IsOpen() const { return fd_ >= 0; }
    QString Path() const { return path_; }
    QString Folder() const { return folder_; }
    QString ErrorString() const { return error_; }
    // Why, in the user's words: the system's, or the program's own in Chinese.
    QString Words() const { return words_; }

    // Records `path` (inside the folder) as a name about to be made.
    bool Record(const QString& path);
    // Records that `path`, recorded earlier, is not to be removed: something
    // else took it before it was made, or it is left on purpose for the next
    // start.
    bool Disown(const QString& path);
    // Closes the journal and removes it once every name it records (and does
    // not disown) is gone; while one is still there, the journal stays for
    // the next start to remove it. False with the reason when the journal
    // stays.
    bool Finish();

    // What journals of runs that were stopped recorded in `folder`. Only a
    // journal that is this account's or root's regular file no other account
    // may write counts (ReadOwnRecord); what else has a journal's name is
    // passed over.
    struct Left {
        QStringList journals;  // the journals themselves
        QStringList recorded;  // the paths they record and do not disown, in order
        QStringList passed;    // what has a journal's name and does not count, each with why
    };
    static Left Find(const QString& folder);

private:
    bool Append(char kind, const QString& path);
    void Close();

    QString folder_;
    QString path_;
    // How many times each name was recorded and not disowned.
    QHash<QString, int> outstanding_;
    int fd_ = -1;
    QString error_;
    QString words_;
};

// Makes a new file exclusively (nothing that has the name is opened, removed
// or written) under the first free name of the series "<base>", "<base>-2",
// …: a name that something has, in any letter case on a disk that ignores
// it, is passed. With a journal, each name is recorded before the file is
// made. The file is made with `access`. Returns the open descriptor with the
// name made in `made`, or -1 with the reason in `reason` and the user's words
// for it in `words`.
int MakeExclusiveFile(const QString& base, TemporaryJournal* journal, QString* made, QString* reason, QString* words,
                      Access access = Access::Shared);

}  // namespace launcher
