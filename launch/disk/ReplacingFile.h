#pragma once

#include <QString>

namespace launcher {

// Writes a file under a temporary name beside it and moves it over the file
// in one step once it is complete and on disk, so that the file is never
// half-written. The temporary is the file's name followed by a suffix
// (`kSuffix` unless another is given); one left behind by a killed run is
// removed at the next start (RemoveStaleTemporaries). Every failure says the
// system's reason.
class ReplacingFile {
public:
    static const QString kSuffix;

    explicit ReplacingFile(QString target, const QString& suffix = kSuffix);
    // Removes the temporary unless it was committed.
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Makes the temporary anew: whatever had its name goes first.
    bool Open();
    bool Write(const char* data, qint64 size);
    // Puts the temporary on disk and moves it over the target; false (and
    // the temporary gone) when that could not be done.
    bool Commit();
    QString ErrorString() const { return error_; }

private:
    bool Failed();
    void Discard();

    QString target_;
    QString temp_;
    int fd_ = -1;
    QString error_;
};

}  // namespace launcher
