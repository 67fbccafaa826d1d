#pragma once

#include <QFile>
#include <QString>

namespace launcher {

// Writes a file of the program folder under a temporary name beside it and
// moves it over the file in one step once it is complete, so that the file is
// never half-written. The temporary is the file's name followed by
// `kSuffix`; one left behind by a killed run is removed at the next start
// (RemoveStaleTemporaries).
class ReplacingFile {
public:
    static const QString kSuffix;

    explicit ReplacingFile(QString target);
    // Removes the temporary unless it was committed.
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Open();
    bool Write(const char* data, qint64 size);
    // Writes the temporary to disk and moves it over the target; false (and
    // the temporary gone) when that could not be done.
    bool Commit();
    QString ErrorString() const { return error_; }

private:
    void Discard();

    QString target_;
    QFile temp_;
    QString error_;
};

}  // namespace launcher
