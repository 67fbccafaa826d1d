#pragma once

#include "launch/fmz/ZrZip.h"
#include "platform/ini/IniDocument.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace launcher {

class UpdaterShell;

// Releases a downloaded patch package into the program folder: copies its
// INI block out to "tmpb.ini", creates the folders it lists, writes every
// listed file from its 1024-byte blocks, expands ".xxx" files, deletes what
// it lists for deletion and records its version in "ver.ini". Nothing of the
// package is ever run. A package that carries the updater itself ("launch" or
// "launch.xxx") is released whole like any other; the new updater takes the
// running one's place by a rename at the end, before the version is recorded.
// The version is recorded only once every file is written, every listed
// deletion done and the new updater in place; a step that fails keeps the old
// version in "ver.ini", so that the next start releases the same package
// again.
class PackageRelease {
public:
    // Offsets of the package, in blocks of 1024 bytes.
    static constexpr qint64 kPackageBlock = 1024;
    static constexpr qint64 kIniBlock = 300;
    static constexpr qint64 kIniBlocks = 100;
    static constexpr qint64 kDataBlock = 400;
    // The most entries a list of the INI block can have: each takes a line
    // of at least three bytes ("1=" and its end).
    static constexpr int kMaxListEntries = kIniBlocks * kPackageBlock / 3;

    enum class Outcome {
        Released,    // done; "ver.ini" holds the package's version when it names one
        Restart,     // done, and the new updater is in place: start it and end
        Incomplete,  // done but for the steps in Failures(): the old version kept
        Stopped,   // a file could not be replaced: the user was told; the updater ends
        Failed,    // the package cannot be released: the user was told; the run stops
        Closed,    // the window was closed while events ran: the updater has ended
    };

    // A step of a release that failed: the file it concerned and the system's reason.
    struct Failure {
        QString path;
        QString reason;
    };

    // `ended` tells whether the updater ended while window events ran.
    PackageRelease(UpdaterShell& shell, std::function<bool()> ended);

    // Releases the package at `path`, which must hold `length` bytes.
    Outcome ReleasePackage(const QString& path, qint64 length);

    // The characters before the first NUL, blanks at both ends removed.
    static QString TrimFixedString(const QString& text);

    // What failed in the last release that ended Incomplete, in order.
    const QList<Failure>& Failures() const { return failures_; }

    // What a release of the package whose INI block is `iniBlock` writes
    // under `folder` only for a while, and leaves there when it is killed:
    // for each file it lists, the temporary the file is written as, and for
    // an FMZ file the FMZ file itself and the temporary of its expansion;
    // for the updater, the new one and its record's temporary; the
    // temporary of "ver.ini".
    static QStringList Temporaries(const QString& folder, const QByteArray& iniBlock);

private:
    // Where the release of one listed file writes.
    struct Landing {
        QString target;   // the listed name: the file itself, or its FMZ file
        QString landing;  // where the file ends up, and what the user is told about when it cannot
        QString written;  // what it is written or expanded as: the landing, or the new updater's waiting name
        bool compressed = false;
    };
    // Absent when the name would leave the folder.
    static std::optional<Landing> LandingOf(const QString& folder, const QString& name);

    struct FileEntry {
        QString name;                   // as the package lists it
        std::optional<Landing> paths;  // absent when refused
        qint64 length = 0;
        qint64 block = 0;  // where its bytes start
        bool updater = false;  // the updater's own entry
    };

    Outcome ReleaseFiles();
    void RegisterComponents();
    Outcome FinishRelease();

    QString Value(const QString& section, const QString& key) const;
    // The section's "num"; 0 when it is missing, no number or below 0.
    int Count(const QString& section) const;
    QStringList Entries(const QString& section) const;
    // Reads the file table and checks that the package holds every byte it
    // names and every entry its lists count; false (with the reason) when it
    // does not.
    bool ReadFileTable(qint64 packageLength, QString& reason);
    // Writes one file's bytes over `path` in one step; false (with the
    // reason) when it could not.
    bool WriteFile(const FileEntry& entry, const QString& path, QString& error);
    // Expands the FMZ file `fmz` into `path`; false (with the reason) when it
    // could not.
    bool Expand(const QString& fmz, const QString& path, QString& error);
    // The listed file could not be written; the release goes on without it.
    void CannotWrite(const QString& path, const QString& reason);
    // A step failed on `path`: the log says `what` and why, and the version
    // will stay.
    void Failed(const QString& where, const QString& what, const QString& path, const QString& reason);
    // Deletes the files the package lists for deletion.
    void DeleteListed();
    // Records the package's version in "ver.ini"; false when it could not.
    bool WriteVersion();
    // The release ends with the old version.
    Outcome Incomplete();
    void RemoveTempIni();
    // The new updater this release wrote, and its record, go.
    void DiscardStaged();
    // A file could not be replaced: the user is told and the release stops.
    Outcome InUse(const QString& path);
    // The package cannot be released; a `damaged` one is deleted.
    Outcome Fail(const QString& path, const QString& reason, bool damaged = false);
    QString Folder() const;
    QString TempIni() const;
    QString StagedUpdater() const;

    UpdaterShell& shell_;
    std::function<bool()> ended_;
    QFile package_;
    platform::IniDocument ini_;  // the package's INI block
    QList<FileEntry> files_;
    bool stagedWritten_ = false;  // this release wrote and recorded "launch.new"
    QList<Failure> failures_;     // steps that failed
    cls_ZrZip zip_;
};

}  // namespace launcher
