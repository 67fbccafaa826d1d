#pragma once

#include "launch/disk/DiskCalls.h"

#include <QString>
#include <sys/types.h>

namespace launcher {

class TemporaryJournal;

// Writes a file under a temporary name beside it and moves it over the file
// in one step once it is complete, has its mode and is on disk, so that the
// file is never half-written. The temporary is the file's name followed by a
// suffix (`kSuffix` unless another is given), or the next free name of that
// series (MakeExclusiveFile): it is made exclusively, and with a journal its
// name is recorded first, so that a start after a kill removes it
// (RemoveStaleTemporaries). The new file keeps the mode and the group of the
// one it replaces, gets the access its folder gives (platform::GroupAccess)
// or, for a record, no write but its owner's, and, for a program, the
// execute bits wherever it may be read; others never write it, not even
// where the file it replaces let them. Every failure says the system's
// reason.
class ReplacingFile {
public:
    static const QString kSuffix;
    // A suffix of the program's own mark and six random letters, as
    // platform::WholeFile names its copies: for a file written outside a
    // release, whose copy no journal records, so that the start-up sweep
    // (RemoveStaleSaveCopies) knows one a kill left.
    static QString MarkedSuffix();

    struct Options {
        TemporaryJournal* journal = nullptr;  // none: the temporary is recorded nowhere
        QString suffix = kSuffix;
        QString modeOf;           // the file whose mode the new one keeps; empty: the target
        bool executable = false;  // a program
        Access access = Access::Shared;  // a record: Access::OwnerWrites

        // Written with its temporary recorded in `journal`.
        static Options RecordedIn(TemporaryJournal* journal) {
            Options options;
            options.journal = journal;
            return options;
        }
        // Written outside a release, with a temporary of the program's mark.
        static Options Marked() {
            Options options;
            options.suffix = MarkedSuffix();
            return options;
        }
    };

    ReplacingFile(QString target, Options options);
    // Removes the temporary unless it was committed.
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Open();
    bool Write(const char* data, qint64 size);
    // Gives the temporary its mode, puts it on disk and moves it over the
    // target; false (and the temporary gone) when that could not be done.
    bool Commit();
    QString ErrorString() const { return error_; }
    // Why, in the user's words: the system's, or the program's own in Chinese.
    QString Words() const { return words_; }
    // The temporary's name, once open.
    QString TemporaryPath() const { return temp_; }

private:
    bool Failed();
    bool NotOpen();
    void Discard();

    QString target_;
    Options options_;
    QString temp_;
    int fd_ = -1;
    mode_t made_ = 0;  // the mode the temporary was made with
    mode_t mode_ = 0;  // the mode the file gets
    QString error_;
    QString words_;
};

}  // namespace launcher
