#include "client/game/start/War3Folder.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/start/War3BackupNames.h"
#include "client/game/start/War3FolderCopy.h"
#include "client/game/start/War3Look.h"
#include "client/game/start/War3Names.h"
#include "client/game/start/War3Restore.h"
#include "client/game/start/War3Steps.h"
#include "client/game/start/War3SwapNote.h"
#include "client/game/start/War3Undo.h"
#include "client/support/ErrorLog.h"
#include "client/shellmain/UserConfig.h"
#include "platform/paths/AccountAccess.h"
#include "platform/paths/DiskPath.h"
#include "platform/paths/FolderHold.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/SystemWords.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace korvath {
namespace {

using Entry = SwapJournal::Entry;
using Kind = War3Seen::Kind;
using war3names::Clean;
using war3names::FolderOf;
using war3names::Located;

const QStringList kRunTimeFiles{QStringLiteral("Microsoft.VC80.CRT.manifest"), QStringLiteral("msvcm80.dll"),
                                QStringLiteral("msvcp80.dll"), QStringLiteral("msvcr80.dll")};
const QStringList kLibraries{QStringLiteral("Storm.dll"), QStringLiteral("Game.dll")};
const QString kProgram = QStringLiteral("War3.exe");
const QString kBak = QStringLiteral(".bak");
const QString kArchive = QStringLiteral("War3Patch.mpq");

// The boxes of a swap that leaves War3's folder as it was.
const QString kCannotPrepare = QStringLiteral("无法准备War3文件夹，游戏没有启动：\n“%1”：%2");
const QString kCannotRecord = QStringLiteral("无法记录对War3文件夹的改动，游戏没有启动：\n“%1”：%2");
const QString kUnreadable = QStringLiteral("无法准备War3文件夹，游戏没有启动：\n%1");
const QString kFolderReadOnly = QStringLiteral("War3文件夹不可写入");
const QString kNoFreeName = QStringLiteral("没有可用的临时文件名");
const QString kChangedSinceLook = QStringLiteral("它在客户端查看之后被改动了，请再开始一次游戏");
const QString kHeldByAnother = QStringLiteral("War3文件夹“%1”正被另一个客户端使用，请稍后再开始游戏。");

QString CannotPrepare(const QString& path, const QString& words) { return kCannotPrepare.arg(path, words); }

// Why a step failed, in the box's words.
QString Words(int error) { return error == war3steps::kChanged ? kChangedSinceLook : platform::SystemWords(error); }

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

// The file a copy of the client's is read from: the copy, or the file its
// own links end at; empty when there is none to read.
QString SourceOf(const War3Seen& seen) {
    if (seen.kind == Kind::File) return seen.stored;
    if (seen.kind == Kind::OwnLink) return seen.end;
    return QString();
}

// Something is still at `path`, or whether it is cannot be told.
bool Left(const QString& path) {
    struct stat info {};
    return lstat(QFile::encodeName(platform::DiskPath(path)).constData(), &info) == 0 || errno != ENOENT;
}

// A file the client adds from its copy: written under `temporary` first, and
// known afterwards by the copy's size and digest.
Entry AddedFrom(const War3Seen& copy, const QString& working, const QString& temporary, int64_t swap, const QByteArray& token) {
    Entry added{Entry::Kind::Added, working, QString(), temporary};
    added.swap = swap;
    added.token = token;
    added.size = copy.size;
    added.digest = copy.digest;
    return added;
}

// `was` replaced by `now` in `entries`, or `now` added.
void ReplaceIn(QList<Entry>& entries, const Entry& was, const Entry& now) {
    const qsizetype at = entries.indexOf(was);
    if (at < 0) {
        entries.append(now);
    } else {
        entries[at] = now;
    }
}

void ForgetIn(QList<Entry>& entries, const QList<Entry>& forgotten) {
    for (const Entry& entry : forgotten) entries.removeAll(entry);
}

}  // namespace

// One change of the swap: War3's own file (or its link) to its backup, when
// it has one, then the client's copy in its place; for the archive, the copy
// is of War3's own file, from its backup name.
struct War3Folder::Change {
    QString source;
    Entry moved;  // working is empty when nothing moves
    Entry added;
    War3FileAt movedAt;  // War3's own file as the look saw it
};

struct War3Folder::Plan {
    int64_t swap = 0;
    QByteArray token;              // the swap as War3's folder records it
    QList<Entry> record;           // the record as read
    QList<Change> changes;
    bool archive = false;          // War3's folder has an archive to patch

    bool Empty() const { return changes.isEmpty(); }
};

War3Folder::War3Folder(QString programPath, QString war3Files, QString journal)
    : programPath_(programPath.replace(QLatin1Char('\\'), QLatin1Char('/'))),
      folder_(GameFolder(programPath_)),
      war3Files_(war3Files.isEmpty() ? platform::ProgramFolder() + QStringLiteral("/war3files/")
                                     : war3Files.replace(QLatin1Char('\\'), QLatin1Char('/'))),
      journal_(std::move(journal)) {
    if (!war3Files_.endsWith(QLatin1Char('/'))) war3Files_ += QLatin1Char('/');
}

QString War3Folder::GameFolder(const QString& programPath) {
    const qsizetype cut = std::max(programPath.lastIndexOf(QLatin1Char('/')), programPath.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : programPath.left(cut + 1);
}

void War3Folder::SetStepHook(std::function<void()> hook) { war3steps::SetHook(std::move(hook)); }

QString War3Folder::Key(const QString& name) const { return Clean(Located(folder_ + name)); }

QString War3Folder::Copy(const QString& name) const { return Clean(Located(war3Files_ + name)); }

QList<Entry> War3Folder::Recorded(const Plan& plan) {
    QList<Entry> record = plan.record;
    for (const Change& change : plan.changes) {
        if (!change.moved.working.isEmpty()) record.append(change.moved);
        record.append(change.added);
    }
    return record;
}

bool War3Folder::Prepare(Planned planned, const MissingBox& missing, Plan& plan, QString& box) const {
    const QString folder = Clean(platform::ResolvePath(folder_));
    if (War3Look::Take({{War3SwapNote(folder).Path(), {}, {}, false}}).Away(folder)) {
        box = CannotPrepare(folder, platform::SystemWords(ENOENT));
        return false;
    }
    SwapJournal::Contents contents = journal_.Read();
    if (!contents.known) {
        box = kUnreadable.arg(War3Restore::UnreadableWords(journal_, contents.error));
        return false;
    }
    // A swap of the client's that this account's record does not name here
    // is undone from the folder's own record first.
    QString why;
    if (!War3Restore::Settle(folder, journal_, war3Files_, why)) {
        box = CannotPrepare(folder, why);
        return false;
    }
    // Every read counts: a record read as nothing would have the swap plan
    // anew over the one in place.
    contents = journal_.Read();
    if (!contents.known) {
        box = kUnreadable.arg(War3Restore::UnreadableWords(journal_, contents.error));
        return false;
    }
    plan.record = contents.entries;
    plan.swap = SwapJournal::NextSwap(plan.record);
    // The swap in place here, or a new one.
    const War3SwapNote records(folder);
    const War3SwapNote::Contents note = records.Read();
    if (!note.Known()) {
        box = CannotPrepare(records.Path(), platform::SystemWords(note.error != 0 ? note.error : EINVAL));
        return false;
    }
    plan.token = note.token.isEmpty() ? War3SwapNote::NewToken() : note.token;
    const QString programPath = Clean(Located(programPath_));
    QList<War3BackupNames::Name> names{{programPath, Clean(Located(programPath + kBak)), Copy(kProgram)}};
    for (const QString& name : kLibraries) names.append({Key(name), Key(name + kBak), Copy(name)});
    names.append({Key(kArchive), Key(kArchive + kBak), QString()});
    QList<Entry> here;
    for (const Entry& entry : plan.record) {
        if (FolderOf(entry.working) == folder) here.append(entry);
    }
    QList<War3Look::Wanted> wanted = War3Undo::Wanted(here, war3Files_) + War3BackupNames::Wanted(names);
    for (const QString& name : kRunTimeFiles) wanted += {{Key(name), {}, {}, false}, {Copy(name), {}, {}, true}};
    const War3Look look = War3Look::Take(wanted);
    if (look.Away(folder)) {
        box = CannotPrepare(folder, platform::SystemWords(EACCES));
        return false;
    }
    plan.archive = look.At(Key(kArchive)).kind == Kind::File || !look.At(Key(kArchive)).end.isEmpty();
    bool whole = true;
    if (planned == Planned::Swap) {
        for (const QString& name : kRunTimeFiles) {
            const War3Seen& copy = look.At(Copy(name));
            const QString target = Key(name);
            if (SourceOf(copy).isEmpty() || look.At(target).Present()) continue;
            const QString temporary = war3names::FreeName(target, war3names::kTemporarySuffix);
            if (temporary.isEmpty()) {
                box = CannotPrepare(target, kNoFreeName);
                return false;
            }
            plan.changes.append({SourceOf(copy), {}, AddedFrom(copy, target, temporary, plan.swap, plan.token), {}});
        }
        for (const QString& name : QStringList{kProgram} + kLibraries) {
            whole = PlanProgram(name, look, missing, plan, box) && whole;
            if (!box.isEmpty()) return false;
        }
    }
    return PlanArchive(look, plan, box) && whole;
}

// A backup name that the client's backup has already: a swap that waits
// for its restore needs nothing more. One that holds the user's own file
// stays his: War3's file waits under a name of the client's own.
bool War3Folder::PlanProgram(const QString& name, const War3Look& look, const MissingBox& missing, Plan& plan,
                             QString& box) const {
    const bool isProgram = name == kProgram;
    const QString working = isProgram ? Clean(Located(programPath_)) : Key(name);
    if (War3BackupNames::Recorded(working, Recorded(plan), look)) return true;
    const War3Seen& copy = look.At(Copy(name));
    if (copy.kind == Kind::Other) {
        WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be read: %2").arg(copy.stored, copy.words));
        box = CannotPrepare(copy.stored, copy.words);
        return false;
    }
    if (SourceOf(copy).isEmpty()) {
        if (missing) missing();
        return false;
    }
    const War3Seen& own = look.At(working);
    if (own.kind == Kind::Other) {
        WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be lent to the client: %2").arg(own.stored, own.words));
        box = CannotPrepare(own.stored, own.words);
        return false;
    }
    Entry moved;
    if (own.Present()) {
        const QString partBackup = isProgram ? Clean(Located(working + kBak)) : Key(name + kBak);
        QString backup = partBackup;
        if (look.At(partBackup).Present()) {
            backup = war3names::FreeName(own.stored, war3names::kBackupSuffix);
            if (backup.isEmpty()) {
                box = CannotPrepare(own.stored, kNoFreeName);
                return false;
            }
            WriteLog(QStringLiteral("War3 swap: \"%1\" is not the client's; War3's own file waits as \"%2\"")
                         .arg(look.At(partBackup).stored, backup));
        }
        moved = Entry{Entry::Kind::Backup, own.stored, backup, QString()};
        moved.swap = plan.swap;
        moved.token = plan.token;
        moved.stamp = own.stamp;
        moved.link = own.kind == Kind::OwnLink ? own.link : QString();
        if (own.kind == Kind::File) {
            moved.size = own.size;
            moved.digest = own.digest;
        }
    }
    // The client's program is always "War3.exe"; its libraries take the
    // names War3's own have.
    const QString copyName = isProgram || !own.Present() ? name : FileName(own.stored);
    const QString added = Clean(platform::ResolvePath(folder_) + QLatin1Char('/') + copyName);
    const QString temporary = war3names::FreeName(added, war3names::kTemporarySuffix);
    if (temporary.isEmpty()) {
        box = CannotPrepare(added, kNoFreeName);
        return false;
    }
    plan.changes.append({SourceOf(copy), moved, AddedFrom(copy, added, temporary, plan.swap, plan.token), own.at});
    return true;
}

// The archive is patched in a copy: War3's own file goes to its backup name
// untouched (its owner, mode and group stay its own, for every account that
// shares the folder), and a copy of it takes its place. A link goes there
// itself, and the copy is of the file it ends at.
bool War3Folder::PlanArchive(const War3Look& look, Plan& plan, QString& box) const {
    const War3Seen& archive = look.At(Key(kArchive));
    if (archive.kind == Kind::Nothing || (archive.kind == Kind::OwnLink && archive.end.isEmpty())) return true;
    if (War3BackupNames::Recorded(archive.stored, Recorded(plan), look)) return true;
    if (archive.kind == Kind::Other) {
        WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be lent to the client: %2").arg(archive.stored, archive.words));
        box = CannotPrepare(archive.stored, archive.words);
        return false;
    }
    const QString partBackup = Key(kArchive + kBak);
    QString backup = partBackup;
    if (look.At(partBackup).Present()) {
        backup = war3names::FreeName(archive.stored, war3names::kBackupSuffix);
        WriteLog(QStringLiteral("War3 swap: \"%1\" is not the client's; War3's own archive waits as \"%2\"")
                     .arg(look.At(partBackup).stored, backup));
    }
    const QString temporary = war3names::FreeName(archive.stored, war3names::kTemporarySuffix);
    if (backup.isEmpty() || temporary.isEmpty()) {
        box = CannotPrepare(archive.stored, kNoFreeName);
        return false;
    }
    const bool linked = archive.kind == Kind::OwnLink;
    Entry moved{Entry::Kind::Backup, archive.stored, backup, QString()};
    moved.swap = plan.swap;
    moved.token = plan.token;
    moved.stamp = archive.stamp;
    moved.link = linked ? archive.link : QString();
    Entry added{Entry::Kind::Added, archive.stored, QString(), temporary};
    added.swap = plan.swap;
    added.token = plan.token;
    added.patched = true;
    plan.changes.append({linked ? archive.end : backup, moved, added, archive.at});
    return true;
}

// The copy is written into the temporary the record holds, a name nothing
// had when it was chosen; what it holds is recorded, and then it takes the
// name of the change, which it never replaces. A temporary that something
// took meanwhile stays as it is: the record drops it before the next free
// name is recorded and tried.
bool War3Folder::CopyRecorded(const QString& source, Entry& moved, Entry& added, int& error) const {
    error = EEXIST;
    if (war3names::Present(added.working)) return false;
    while (!added.temporary.isEmpty()) {
        QString reason;
        CopyWritten written;
        switch (CopyToTemporary(source, added.temporary, war3steps::Step, reason, error, written)) {
            case CopyOutcome::Written: {
                war3names::Made(added.temporary);
                const War3FileAt copied{written.device, written.inode, written.size};
                // War3's own file at its backup name as the move left it
                // (the change time a copy of it never has), and the bytes the
                // copy holds: for the archive, the bytes it read from War3's.
                Entry movedNow = moved;
                if (!moved.working.isEmpty() && moved.link.isEmpty()) {
                    struct stat info {};
                    if (lstat(QFile::encodeName(platform::DiskPath(moved.backup)).constData(), &info) == 0)
                        movedNow.stamp = War3Look::StampOf(info);
                }
                Entry addedNow = added;
                if (!added.patched || moved.link.isEmpty()) {
                    Entry& held = added.patched ? movedNow : addedNow;
                    held.size = written.size;
                    held.digest = written.digest;
                }
                if (!(movedNow == moved) || !(addedNow == added)) {
                    error = Record(added.token, [&](QList<Entry>& entries) {
                        if (!(movedNow == moved)) ReplaceIn(entries, moved, movedNow);
                        if (!(addedNow == added)) ReplaceIn(entries, added, addedNow);
                    });
                    if (error != 0) {
                        war3steps::Remove(added.temporary, copied);
                        return false;
                    }
                    moved = movedNow;
                    added = addedNow;
                }
                error = war3steps::RenameNew(added.temporary, added.working, copied);
                if (error == 0 && added.patched) placedArchive_ = platform::FileIdentity{written.device, written.inode};
                if (error == 0) return true;
                if (error != war3steps::kChanged) war3steps::Remove(added.temporary, copied);
                return false;
            }
            case CopyOutcome::Failed:
                WriteLog(QStringLiteral("War3 swap: %1").arg(reason));
                return false;
            case CopyOutcome::Taken:
                break;
        }
        WriteLog(QStringLiteral("War3 swap: \"%1\" was taken by something else; another name is tried").arg(added.temporary));
        const Entry taken = added;
        added.temporary = war3names::FreeName(added.working, war3names::kTemporarySuffix, taken.temporary);
        error = EEXIST;
        if (added.temporary.isEmpty()) {
            Record(taken.token, [&](QList<Entry>& entries) { ForgetIn(entries, {taken}); });
            return false;
        }
        error = Record(added.token, [&](QList<Entry>& entries) { ReplaceIn(entries, taken, added); });
        if (error != 0) {
            added = taken;
            return false;
        }
    }
    return false;
}

// A failure takes back only what this change did, and drops its records: a
// name that failed may hold something of someone else's. A temporary that is
// still there stays recorded.
bool War3Folder::Apply(const Change& change, QString& box) const {
    Entry moved = change.moved;
    Entry added = change.added;
    const bool moves = !moved.working.isEmpty();
    if (moves) {
        const int error = war3steps::RenameNew(moved.working, moved.backup, change.movedAt);
        if (error != 0) {
            WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be moved to its backup").arg(moved.working));
            // A rename through a hard link whose old name could not go leaves
            // the file under both names: the backup name stays recorded, and
            // the restore takes that second name away again.
            const bool linked = error != EEXIST && Left(moved.backup);
            if (linked) war3names::Made(moved.backup);
            Record(added.token, [&](QList<Entry>& entries) { ForgetIn(entries, linked ? QList<Entry>{added} : QList<Entry>{added, moved}); });
            box = CannotPrepare(moved.working, Words(error));
            return false;
        }
    }
    int error = 0;
    if (CopyRecorded(change.source, moved, added, error)) return true;
    WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be copied to \"%2\"").arg(change.source, added.working));
    box = CannotPrepare(added.working, Words(error));
    // A temporary that is still there (a disk gone in the middle of the
    // copy) stays recorded with its change until the restore removes it.
    const bool left = !added.temporary.isEmpty() && Left(added.temporary);
    if (left) war3names::Made(added.temporary);
    if (!left) Record(added.token, [&](QList<Entry>& entries) { ForgetIn(entries, {added}); });
    if (!moves) return false;
    if (war3steps::RenameNew(moved.backup, moved.working, change.movedAt) != 0) {
        WriteLog(QStringLiteral("War3 swap: the backup of \"%1\" cannot be put back").arg(moved.working));
    } else if (!left) {
        Record(moved.token, [&](QList<Entry>& entries) { ForgetIn(entries, {moved}); });
    }
    return false;
}

int War3Folder::Record(const QByteArray& token, const std::function<void(QList<Entry>&)>& edit) const {
    const SwapJournal::Contents contents = journal_.Read();
    const War3SwapNote records(Clean(platform::ResolvePath(folder_)));
    War3SwapNote::Contents note = records.Read();
    const auto failed = [this](const QString& path, int error) {
        recordFailed_ = path;
        WriteLog(QStringLiteral("War3 swap: \"%1\" not written: %2").arg(path, platform::SystemWords(error)));
        return error != 0 ? error : EIO;
    };
    if (!contents.known) return failed(journal_.Path(), contents.error);
    if (!note.Known()) return failed(records.Path(), note.error != 0 ? note.error : EINVAL);
    // Another account's record is never written over (where its folder lets
    // this account replace it).
    if (note.state == War3SwapNote::State::Whole && !note.OfThisAccount()) return failed(records.Path(), EPERM);
    // The folder's record first: it is the evidence that the folder holds a
    // swap of the client's, and a change the account's record names there
    // counts only while the folder's names it too.
    const War3SwapNote::Contents was = note;
    if (note.token != token) note.entries.clear();
    note.token = token;
    note.maker = War3SwapNote::ThisProcess(journal_.Path());
    edit(note.entries);
    war3steps::Step();
    if (!records.Write(note)) return failed(records.Path(), records.LastError());
    QList<Entry> entries = contents.entries;
    edit(entries);
    war3steps::Step();
    if (!journal_.Keep(entries)) {
        const int error = failed(journal_.Path(), journal_.LastError());
        // The folder's record takes the change back too: the two say the
        // same, and a swap that records nothing leaves nothing in the folder.
        war3steps::Step();
        records.Write(was);
        return error;
    }
    return 0;
}

bool War3Folder::Make(const Plan& plan, QString& box) const {
    if (plan.Empty()) return true;
    const QString folder = platform::ResolvePath(folder_);
    if (!plan.changes.isEmpty() && !platform::ThisAccount().MayWriteIn(platform::DiskPath(folder))) {
        const Change& first = plan.changes.front();
        const QString named = first.moved.working.isEmpty() ? first.added.working : first.moved.working;
        WriteLog(QStringLiteral("War3 swap: \"%1\" may not be written").arg(folder));
        box = CannotPrepare(named, kFolderReadOnly);
        return false;
    }
    // Nothing is changed that the records would not hold.
    QList<Entry> added;
    for (const Change& change : plan.changes) {
        if (!change.moved.working.isEmpty()) added.append(change.moved);
        added.append(change.added);
    }
    const auto record = [&added](QList<Entry>& entries) {
        for (const Entry& entry : added) {
            if (!entries.contains(entry)) entries.append(entry);
        }
    };
    if (const int error = Record(plan.token, record); error != 0) {
        box = kCannotRecord.arg(recordFailed_, platform::SystemWords(error));
        return false;
    }
    for (const Change& change : plan.changes) {
        if (Apply(change, box)) continue;
        // Nothing of this swap stays: what it made before is taken back.
        const int64_t swap = plan.swap;
        War3Restore::Undo(journal_, [swap](const Entry& entry) { return entry.swap == swap; }, war3Files_);
        return false;
    }
    return true;
}

War3Folder::Prepared War3Folder::Swap(const MissingBox& missing) const {
    if (programPath_.isEmpty() || folder_.isEmpty()) return {};
    const platform::FolderListings listings;
    const platform::FolderHold hold(platform::DiskPath(Clean(platform::ResolvePath(folder_))), false);
    if (!hold.Free()) return {false, kHeldByAnother.arg(Clean(platform::ResolvePath(folder_)))};
    Plan plan;
    QString box;
    if (!Prepare(Planned::Swap, missing, plan, box) || !Make(plan, box)) return {false, box};
    return {};
}

bool War3Folder::KeepArchive(std::optional<platform::FileIdentity>* placed, QString* refused) const {
    if (programPath_.isEmpty() || folder_.isEmpty()) return false;
    const platform::FolderListings listings;
    const QString folder = Clean(platform::ResolvePath(folder_));
    const platform::FolderHold hold(platform::DiskPath(folder), false);
    if (!hold.Free()) {
        if (refused) *refused = kHeldByAnother.arg(folder);
        return false;
    }
    Plan plan;
    QString box;
    placedArchive_.reset();
    if (!Prepare(Planned::Archive, {}, plan, box)) {
        WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be prepared: %2").arg(folder, box));
        if (refused) *refused = box;
        return false;
    }
    if (plan.archive && Make(plan, box)) {
        if (placed) *placed = placedArchive_;
        return true;
    }
    if (plan.archive) WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be kept: %2").arg(Key(kArchive), box));
    return false;
}

bool War3Folder::Restore() const {
    if (programPath_.isEmpty() || folder_.isEmpty()) return true;
    const platform::FolderListings listings;
    const QString folder = Clean(platform::ResolvePath(folder_));
    if (War3Restore::War3RunsFrom(folder)) return false;
    bool settled = true;
    if (!War3Look::Take({{War3SwapNote(folder).Path(), {}, {}, false}}).Away(folder)) {
        QString box;
        settled = War3Restore::Settle(folder, journal_, war3Files_, box);
    }
    return War3Restore::Undo(journal_, [&folder](const Entry& entry) { return FolderOf(entry.working) == folder; },
                             war3Files_) &&
           settled;
}

bool War3Folder::RestoreRecorded(const QString& journal) {
    const platform::FolderListings listings;
    return War3Restore::Undo(SwapJournal(journal), [](const Entry&) { return true; },
                             platform::ProgramFolder() + QStringLiteral("/war3files/"));
}

bool War3Folder::SwapWaitsIn(const QString& programPath, const QString& journal) {
    const QString folder = Clean(platform::ResolvePath(GameFolder(QString(programPath).replace(QLatin1Char('\\'), QLatin1Char('/')))));
    for (const Entry& entry : SwapJournal(journal).Entries()) {
        if (FolderOf(entry.working) == folder) return true;
    }
    return false;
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
