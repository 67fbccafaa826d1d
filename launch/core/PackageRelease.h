#pragma once

#include "launch/core/PackageFolder.h"
#include "launch/core/PackageTable.h"
#include "launch/core/VersionFile.h"
#include "launch/disk/TemporaryJournal.h"
#include "launch/fmz/ZrZip.h"
#include "platform/paths/RegularFile.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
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
// deletion done and the new updater in place, able to run; a step that fails
// keeps the old version in "ver.ini", so that the next start releases the
// same package again. A name the release refuses to write or delete through
// (PackageFolder) is such a step, and so is a deletion whose folder cannot
// be listed: what it would delete cannot be known. The package is checked
// whole before anything is written (PackageTable, PackageContent): one that
// is not whole in what it means, or whose files could not all be released,
// is damaged, and goes, so that the next start fetches it
// again; so is "ver.ini", which must take the new version within the bound
// of what the programs read of it.
//
// Everything the release makes only for a while ("tmpb.ini", the temporary
// each file is written as, an FMZ file before its expansion, the new updater
// until it takes its name) is made exclusively under a name recorded first in
// the release's journal (TemporaryJournal): a name something else has is
// passed for the next free one. The journal goes when the release ends with
// every such name gone; one that a kill left, or that names a temporary the
// release could not remove, tells the next start what to remove
// (RemoveStaleTemporaries).
class PackageRelease {
public:
    // Offsets of the package, in blocks of 1024 bytes.
    static constexpr qint64 kPackageBlock = PackageTable::kPackageBlock;
    static constexpr qint64 kIniBlock = PackageTable::kIniBlock;
    static constexpr qint64 kIniBlocks = PackageTable::kIniBlocks;
    static constexpr qint64 kDataBlock = PackageTable::kDataBlock;
    // The most entries a list of the INI block can have: each takes a line
    // of at least three bytes ("1=" and its end).
    static constexpr int kMaxListEntries = kIniBlocks * kPackageBlock / 3;

    enum class Outcome {
        Released,    // done; "ver.ini" holds the package's version
        Restart,     // done, and the new updater is in place: start it and end
        Incomplete,  // done but for the steps in Failures(): the old version kept
        Stopped,   // a file could not be replaced: the user was told; the updater ends
        Failed,    // the package is damaged (deleted) or cannot be read: the user was told
        Closed,    // the window was closed while events ran: the updater has ended
    };

    // A step of a release that failed: the file it concerned and why.
    struct Failure {
        QString path;    // the full path
        QString name;    // the file as the package names it ("data\\a.bin"; an FMZ file's expansion)
        QString reason;  // for the log
        QString words;   // for the user: the system's reason, or the program's own in Chinese
    };

    // `ended` tells whether the updater ended while window events ran.
    PackageRelease(UpdaterShell& shell, std::function<bool()> ended);

    // Releases the package at `path`, which must hold `length` bytes.
    Outcome ReleasePackage(const QString& path, qint64 length);

    // The characters before the first NUL, blanks at both ends removed.
    static QString TrimFixedString(const QString& text);

    // What failed in the last release that ended Incomplete, in order.
    const QList<Failure>& Failures() const { return failures_; }

    // What a release of an earlier version, which kept no journal, wrote
    // under `folder` only for a while when it released the package whose INI
    // block is `iniBlock`: for each file it lists, the temporary the file is
    // written as, and for an FMZ file the FMZ file itself and the temporary
    // of its expansion; for the updater, the new one and its record's
    // temporary; the temporary of "ver.ini".
    static QStringList EarlierTemporaries(const QString& folder, const QByteArray& iniBlock);

private:
    // Why a step could not be done: for the log, and in the user's words.
    using Refusal = PackageFolder::Refusal;

    // Where the release of one listed file writes.
    struct Landing {
        QString target;   // the listed name: the file itself, or its FMZ file
        QString landing;  // where the file ends up, and what the user is told about when it cannot
        bool compressed = false;
    };
    // Absent (with why) when the name is refused.
    static std::optional<Landing> LandingOf(PackageFolder& folder, const QString& name, Refusal* refusal = nullptr);

    struct FileEntry {
        QString name;                   // as the package lists it
        std::optional<Landing> paths;  // absent when refused
        Refusal refused;               // why, when it was
        qint64 length = 0;
        qint64 block = 0;  // where its bytes start
        bool updater = false;  // the updater's own entry
    };

    Outcome ReleaseFiles();
    void RegisterComponents();
    Outcome FinishRelease();

    // Where each file of the checked table lands.
    void PlaceFiles();
    // Releases one listed file; false (with why) when it could not.
    bool ReleaseFile(const FileEntry& entry, const QString& written, Refusal& refusal);
    // Writes one file's bytes over `path` in one step; false (with why) when
    // it could not.
    bool WriteFile(const FileEntry& entry, const QString& path, const ReplacingFile::Options& options, Refusal& refusal);
    // Writes the FMZ file's bytes into a new temporary; its path, or empty.
    QString WriteFmz(const FileEntry& entry, Refusal& refusal);
    // Expands the FMZ file `fmz` over `path`; false (with why) when it could
    // not.
    bool Expand(const QString& fmz, const QString& path, const ReplacingFile::Options& options, Refusal& refusal);
    // How a listed file is written: recorded in the journal; the updater
    // keeps the running one's mode and can run.
    ReplacingFile::Options WriteOptions(const FileEntry& entry) const;
    // The listed file could not be written at `path`; the release goes on
    // without it. The user is told of the file as the package names it.
    void CannotWrite(const FileEntry& entry, const QString& path, const Refusal& refusal);
    // A name of the package was refused: the step it names failed, and the
    // user is told of the name as the package writes it.
    void Refused(const QString& where, const QString& what, const QString& name, const Refusal& refusal);
    // A step failed on `path`: the log says `what` and why, and the version
    // will stay. The user is told of `name`, or else of `path` by its name in
    // the program folder.
    void Failed(const QString& where, const QString& what, const QString& path, const Refusal& refusal,
                const QString& name = {});
    // Deletes the files the package lists for deletion; false when the
    // updater ended while window events ran between folders.
    bool DeleteListed();
    // "ver.ini" with the package's version recorded, from `installed` as the
    // release read it; absent (with why) when it could not be read or would
    // grow past the bound of what a start reads.
    std::optional<QByteArray> RecordedVersionFile(const platform::OwnFile& installed,
                                                  const std::optional<VersionFile>& file, Refusal& refusal) const;
    // Records the package's version in "ver.ini"; false when it could not.
    bool WriteVersion();
    // The release ends with the old version.
    Outcome Incomplete();
    // Writes the INI block to "tmpb.ini", or the next free name of its series.
    void WriteTempIni(const QByteArray& block);
    void RemoveTempIni();
    // The release's temporaries are gone: so goes its journal.
    void EndJournal();
    // The new updater this release wrote, and its record, go.
    void DiscardStaged();
    // Reserves the name the new updater waits under: empty (with why) when
    // none can be had.
    QString ReserveStaged(Refusal& refusal);
    // A file could not be replaced: the user is told and the release stops.
    Outcome InUse(const QString& path);
    // The package is damaged: it is deleted and the user told.
    Outcome Fail(const QString& path, const QString& reason);
    // The package cannot be read (errno `error`): the user is told the
    // system's reason; it stays.
    Outcome Unreadable(const QString& path, int error);
    QString Folder() const;
    // `path` as a package names it: relative to the program folder, with "\\".
    QString NameInFolder(const QString& path) const;

    UpdaterShell& shell_;
    std::function<bool()> ended_;
    QFile package_;
    PackageTable table_;  // what the package's INI block says, checked
    QByteArray recordedVersion_;  // "ver.ini" as the release writes it at its end
    QList<FileEntry> files_;
    std::unique_ptr<TemporaryJournal> journal_;
    std::optional<PackageFolder> names_;  // where the package's names land, for this release
    QString tempIni_;             // where the INI block was written; empty when it was not
    QString staged_;              // where this release wrote and recorded the new updater; empty when it did not
    QList<Failure> failures_;     // steps that failed
    cls_ZrZip zip_;
};

}  // namespace launcher
