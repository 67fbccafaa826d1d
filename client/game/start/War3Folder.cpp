#include "client/game/start/War3Folder.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/start/War3FolderCopy.h"
#include "client/support/ErrorLog.h"
#include "client/shellmain/UserConfig.h"
#include "platform/paths/DiskPath.h"
#include "platform/paths/NoReplaceRename.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/StoredNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace korvath {
namespace {

using Entry = SwapJournal::Entry;

const QStringList kRunTimeFiles{QStringLiteral("Microsoft.VC80.CRT.manifest"), QStringLiteral("msvcm80.dll"),
                                QStringLiteral("msvcp80.dll"), QStringLiteral("msvcr80.dll")};
const QString kBak = QStringLiteral(".bak");
const QString kArchive = QStringLiteral("War3Patch.mpq");
// Names tried for a copy's temporary: the suffix alone, then numbered.
constexpr int kTemporaryNames = 16;

QString Unified(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// A path in the one spelling the journal keeps.
QString Clean(const QString& path) { return QDir::cleanPath(path); }

QString FolderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// Every name of War3's folder is looked at in the folder's listing, which
// comes from the disk: a look-up of the path may be answered from what the
// kernel remembers, and on a FUSE disk that ignores letter case "War3.exe"
// still finds War3's own "war3.exe" a moment after the swap renamed it.
bool Present(const QString& path) { return platform::NameTaken(path); }

// The file `path` names in any letter case, as the folder stores it; `path`
// (its folder as on disk) when there is none.
QString Located(const QString& path) {
    const QString stored = platform::StoredPath(path);
    if (!stored.isEmpty()) return stored;
    return platform::ResolvePath(QFileInfo(path).path()) + QLatin1Char('/') + QFileInfo(path).fileName();
}

// Something is at `path` under exactly that name. A disk that ignores letter
// case finds "War3.exe.KORVATH-TMP" at "War3.exe.korvath-tmp" as well: that
// file is someone else's.
bool StoredAs(const QString& path) { return Clean(platform::StoredPath(path)) == path; }

}  // namespace

War3Folder::War3Folder(QString programPath, QString war3Files, QString journal)
    : programPath_(Unified(std::move(programPath))),
      folder_(Unified(GameFolder(programPath_))),
      war3Files_(Unified(std::move(war3Files))),
      journal_(std::move(journal)) {
    if (!war3Files_.endsWith(QLatin1Char('/'))) war3Files_ += QLatin1Char('/');
}

QString War3Folder::GameFolder(const QString& programPath) {
    const qsizetype cut = std::max(programPath.lastIndexOf(QLatin1Char('/')), programPath.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : programPath.left(cut + 1);
}

QString War3Folder::Existing(const QString& path) {
    if (path.isEmpty()) return QString();
    const QString stored = platform::StoredPath(path);
    if (stored.isEmpty()) return QString();
    const QFileInfo info(platform::DiskPath(stored));
    return info.isFile() && !info.isSymLink() ? Clean(stored) : QString();
}

std::function<void()>& War3Folder::StepHook() {
    static std::function<void()> hook;
    return hook;
}

void War3Folder::Step() {
    if (StepHook()) StepHook()();
}

void War3Folder::SetStepHook(std::function<void()> hook) { StepHook() = std::move(hook); }

bool War3Folder::Remove(const QString& path) {
    Step();
    return QFile::remove(platform::DiskPath(path));
}

bool War3Folder::Record(const QList<Entry>& entries) const {
    Step();
    return journal_.Record(entries);
}

void War3Folder::Forget(const QList<Entry>& entries) const {
    Step();
    journal_.Forget(entries);
}

bool War3Folder::RenameNew(const QString& from, const QString& to) {
    Step();
    return platform::NoReplaceRename(from, to).ok();
}

QString War3Folder::FreeTemporary(const QString& target, const QString& after) {
    const QString first = target + TemporarySuffix();
    bool passed = after.isEmpty();
    for (int n = 1; n <= kTemporaryNames; ++n) {
        const QString name = n == 1 ? first : first + QLatin1Char('-') + QString::number(n);
        if (passed && !Present(name)) return name;
        passed = passed || name == after;
    }
    WriteLog(QStringLiteral("War3 swap: no free name for a copy beside \"%1\"").arg(target));
    return QString();
}

// The copy is written into the temporary `entry` records, a name nothing had
// when it was chosen, and then takes the name `to`, which it never replaces.
// A temporary that something took meanwhile stays as it is: the record drops
// it before the next free name is recorded and tried.
bool War3Folder::CopyRecorded(const QString& from, Entry& entry, const QString& to) const {
    if (Present(to)) return false;
    while (!entry.temporary.isEmpty()) {
        QString reason;
        switch (CopyToTemporary(from, entry.temporary, Step, reason)) {
            case CopyOutcome::Written:
                if (RenameNew(entry.temporary, to)) return true;
                Remove(entry.temporary);
                return false;
            case CopyOutcome::Failed:
                WriteLog(QStringLiteral("War3 swap: %1").arg(reason));
                return false;
            case CopyOutcome::Taken:
                break;
        }
        WriteLog(QStringLiteral("War3 swap: \"%1\" was taken by something else; another name is tried").arg(entry.temporary));
        Forget({entry});
        entry.temporary = FreeTemporary(to, entry.temporary);
        if (entry.temporary.isEmpty() || !Record({entry})) return false;
    }
    return false;
}

// `entries`: the whole record, for the rule on added names.
bool War3Folder::UndoOne(const Entry& entry, const QList<Entry>& entries) {
    if (entry.kind == Entry::Kind::Added) {
        // The copy has exactly the name it was given; under another spelling
        // a disk that ignores letter case finds War3's own file, put back.
        if (!StoredAs(entry.working)) return true;
        // A name that War3's own file left for its backup holds the client's
        // copy only while that backup exists: the copy is made after the
        // move, and the restore moves War3's file back there.
        for (const Entry& other : entries) {
            if (other.kind == Entry::Kind::Backup && other.working == entry.working && !Present(other.backup)) return true;
        }
        if (Remove(entry.working)) return true;
        WriteLog(QStringLiteral("War3 restore: \"%1\" cannot be deleted").arg(entry.working));
        return false;
    }
    // A backup that is not there was never made (the run ended before), or
    // is back already.
    if (!Present(entry.backup)) return true;
    // The working name holds the patched archive, or a file that took the
    // place of War3's own while it waited.
    if (Present(entry.working) && !Remove(entry.working)) {
        WriteLog(QStringLiteral("War3 restore: \"%1\" cannot be deleted").arg(entry.working));
        return false;
    }
    if (RenameNew(entry.backup, entry.working)) return true;
    WriteLog(QStringLiteral("War3 restore: \"%1\" cannot be put back").arg(entry.backup));
    return false;
}

bool War3Folder::BackupIsOurs(const QString& backup) const {
    const QString found = Clean(Located(backup));
    if (!Present(found) || journal_.OwnsBackup(found)) return true;
    WriteLog(QStringLiteral("War3 folder: \"%1\" was not made by the client and is left alone").arg(found));
    return false;
}

// Newest first, stopping at the first change that cannot be undone yet;
// the record is rewritten once at the end. Every step can be run again after
// a kill: what is undone already is found so and passed over.
void War3Folder::Undo(const SwapJournal& journal, const std::function<bool(const Entry&)>& which) {
    const QList<Entry> entries = journal.Entries();
    QList<Entry> left = entries;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (!which(entries.at(i))) continue;
        if (!UndoOne(entries.at(i), entries)) break;
        RemoveTemporary(entries.at(i));
        left.removeAt(i);
    }
    if (left.size() == entries.size()) return;
    Step();
    journal.Keep(left);
}

// Only the one name a copy of the swap wrote for this change, stored in its
// own letter case: "notes.korvath-tmp" or "War3.exe.KORVATH-TMP" beside it is
// someone else's file. Records of earlier versions name no temporary: theirs
// was the copied name followed by the suffix.
void War3Folder::RemoveTemporary(const Entry& entry) {
    QString temporary = entry.temporary;
    if (temporary.isEmpty() && entry.kind == Entry::Kind::Added) temporary = entry.working + TemporarySuffix();
    if (temporary.isEmpty() && QFileInfo(entry.backup).fileName() == kArchive + kBak)
        temporary = entry.backup + TemporarySuffix();
    if (!temporary.isEmpty() && StoredAs(temporary)) Remove(temporary);
}

// One change of the swap: War3's own file to its backup (when it has one),
// then the client's copy in its place.
struct War3Folder::Change {
    QString source;
    Entry moved;  // working is empty when War3 has no file of that name
    Entry added;
};

std::optional<War3Folder::Change> War3Folder::PlanCopy(const QString& working, const QString& backup, const QString& copy,
                                                       const QString& copyName, const MissingBox& missing) const {
    if (Present(Located(backup))) {
        BackupIsOurs(backup);
        return std::nullopt;
    }
    const QString source = Existing(copy);
    if (source.isEmpty()) {
        if (missing) missing();
        return std::nullopt;
    }
    const QString own = Existing(working);
    const QString added = Clean(platform::ResolvePath(folder_) + QLatin1Char('/') + copyName);
    const QString temporary = FreeTemporary(added);
    if (temporary.isEmpty()) return std::nullopt;
    return Change{source, {Entry::Kind::Backup, own, Clean(Located(backup)), QString()},
                  {Entry::Kind::Added, added, QString(), temporary}};
}

// A failure takes back only what this change did, and drops its records: a
// name that failed may hold something of someone else's.
void War3Folder::Apply(const Change& change) const {
    const bool moves = !change.moved.working.isEmpty();
    if (moves && !RenameNew(change.moved.working, change.moved.backup)) {
        WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be moved to its backup").arg(change.moved.working));
        Forget({change.added, change.moved});
        return;
    }
    Entry added = change.added;
    if (CopyRecorded(change.source, added, added.working)) return;
    WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be copied to \"%2\"").arg(change.source, added.working));
    Forget({added});
    if (!moves) return;
    if (RenameNew(change.moved.backup, change.moved.working)) {
        Forget({change.moved});
    } else {
        WriteLog(QStringLiteral("War3 swap: the backup of \"%1\" cannot be put back").arg(change.moved.working));
    }
}

void War3Folder::Swap(const MissingBox& missing) const {
    if (programPath_.isEmpty() || folder_.isEmpty()) return;
    QList<Change> plan;
    for (const QString& name : kRunTimeFiles) {
        const QString source = Existing(war3Files_ + name);
        const QString target = Clean(Located(folder_ + name));
        if (source.isEmpty() || Present(target)) continue;
        const QString temporary = FreeTemporary(target);
        if (!temporary.isEmpty()) plan.append({source, {}, {Entry::Kind::Added, target, QString(), temporary}});
    }
    // War3's program, configured in whatever letter case, waits under its
    // name on disk + ".bak" ("War3.exe.bak" for a "War3.exe" configured as
    // "war3.exe"); the client's copy is always written as "War3.exe".
    const QString program = Existing(programPath_);
    const QString programOnDisk = program.isEmpty() ? programPath_ : program;
    if (auto change = PlanCopy(programOnDisk, programOnDisk + kBak, war3Files_ + QStringLiteral("War3.exe"),
                               QStringLiteral("War3.exe"), missing)) {
        plan.append(*change);
    }
    for (const QString& name : {QStringLiteral("Storm.dll"), QStringLiteral("Game.dll")}) {
        const QString own = Existing(folder_ + name);
        if (auto change = PlanCopy(folder_ + name, folder_ + name + kBak, war3Files_ + name,
                                   own.isEmpty() ? name : QFileInfo(own).fileName(), missing)) {
            plan.append(*change);
        }
    }
    if (plan.isEmpty()) return;
    QList<Entry> entries;
    for (const Change& change : plan) {
        if (!change.moved.working.isEmpty()) entries.append(change.moved);
        entries.append(change.added);
    }
    if (!Record(entries)) return;
    for (const Change& change : plan) Apply(change);
}

bool War3Folder::KeepArchive() const {
    const QString target = Existing(folder_ + kArchive);
    if (target.isEmpty()) return false;
    const QString backupName = folder_ + kArchive + kBak;
    const QString backup = Located(backupName);
    if (Present(backup)) return BackupIsOurs(backupName);
    Entry kept{Entry::Kind::Backup, target, Clean(backup), FreeTemporary(Clean(backup))};
    if (kept.temporary.isEmpty() || !Record({kept})) return false;
    if (CopyRecorded(target, kept, kept.backup)) return true;
    WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be kept as \"%2\"").arg(target, kept.backup));
    Forget({kept});
    return false;
}

void War3Folder::Restore() const {
    if (programPath_.isEmpty() || folder_.isEmpty()) return;
    const QString folder = Clean(platform::ResolvePath(folder_));
    Undo(journal_, [&](const Entry& entry) { return FolderOf(entry.working) == folder; });
    // Whatever still waits under a backup name was not made by the client.
    for (const QString& backup : {programPath_ + kBak, folder_ + QStringLiteral("Game.dll.bak"),
                                  folder_ + QStringLiteral("Storm.dll.bak"), folder_ + kArchive + kBak}) {
        BackupIsOurs(backup);
    }
}

void War3Folder::RestoreRecorded(const QString& journal) {
    Undo(SwapJournal(journal), [](const Entry&) { return true; });
}

ConfiguredProgram FindConfiguredProgram(int32_t gameId) {
    const CatalogState& catalog = Catalog();
    const GameInfo* game = catalog.GameList.at(FindGameIdx(gameId));
    if (!game) return {};
    const UserConfigState& config = UserConfig();
    // The records the file holds; a position it left empty would answer an empty path.
    for (const GameCfg& entry : config.GameCfgList) {
        if (entry.exe == game->ex && entry.id == game->id) return {entry.gamepath, entry.args};
    }
    return {};
}

void RestoreGameFiles(int32_t gameId) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (!game) return;
    const ConfiguredProgram program = FindConfiguredProgram(gameId);
    if (!program.path.isEmpty() && game->ex == QLatin1String("War3.exe")) GetBackWar3File(program.path);
}

void GetBackWar3File(const QString& programPath) {
    if (programPath.isEmpty()) return;
    War3Folder(programPath, QString()).Restore();
}

}  // namespace korvath
