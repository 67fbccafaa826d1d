#include "client/game/start/War3Restore.h"

#include "client/game/ProcessLookup.h"
#include "client/game/start/ProcessHelpers.h"
#include "client/game/start/War3Look.h"
#include "client/game/start/War3Names.h"
#include "client/game/start/War3SwapNote.h"
#include "client/game/start/War3Steps.h"
#include "client/game/start/War3Undo.h"
#include "client/support/ErrorLog.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "platform/paths/AccountAccess.h"
#include "platform/paths/DiskPath.h"
#include "platform/paths/FolderHold.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/StaleSaveCopies.h"
#include "platform/paths/SystemWords.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace korvath {
namespace {

using Entry = SwapJournal::Entry;

const QString kFolderAway = QStringLiteral("War3文件夹“%1”现在不可用，客户端替换的文件将在它可用后恢复。");
const QString kCannotWrite = QStringLiteral("War3文件夹“%1”现在无法写入（%2），客户端替换的文件将在可以写入后恢复。");
const QString kUnreadable = QStringLiteral("War3文件夹的改动记录文件暂时无法读取：%1（%2）");
const QString kUnreadableWaits = QStringLiteral("\n客户端替换的文件将在它可以读取后恢复。");
// The box names the file; why it is no whole record (a parser's English, or
// what holds the name) goes to the log.
const QString kDamaged = QStringLiteral("War3文件夹的改动记录文件“%1”已损坏，客户端不再按它恢复文件，请查看它的内容。");
const QString kDamagedWords = QStringLiteral("记录已损坏");
const QString kNotRecorded = QStringLiteral("War3文件夹“%1”现在不可用：它不是客户端替换文件时的那个文件夹（里面没有那次替换的记录），客户端替换的文件将在原来的文件夹回来后恢复。");
const QString kFolderRecordUnknown = QStringLiteral("War3文件夹中的改动记录“%1”无法读取（%2），客户端不会改动这个文件夹。");
const QString kForeignNames = QStringLiteral("War3文件夹的改动记录“%1”中有不属于War3文件夹“%2”的文件名，这些改动不会恢复。");
const QString kHeldByAnother = QStringLiteral("War3文件夹“%1”正被另一个客户端使用，请等它的游戏结束后再开始游戏。");
const QString kAnotherAccounts =
    QStringLiteral("另一个账户的客户端替换了War3文件夹“%1”中的文件，它们将在那个客户端恢复时还原；客户端不会改动这个文件夹。");

// Why a folder's record is not known: for the log, and in the box's words.
std::pair<QString, QString> UnknownNoteWhy(const War3SwapNote::Contents& note) {
    if (note.state == War3SwapNote::State::Damaged) return {note.damage, kDamagedWords};
    const QString words = platform::SystemWords(note.error);
    return {words, words};
}

// What the user has heard of, once a run: a folder found back, written or
// read again leaves its set, so that its next absence is said again.
struct Told {
    QSet<QString> away;
    QSet<QString> another;
    QSet<QString> damaged;
    QSet<QString> foreign;
    QSet<QString> held;
    QSet<QString> unwritable;
    QSet<QString> unreadable;
    QSet<QString> running;
};

Told& TheTold() {
    static Told told;
    return told;
}

// Says `words` once a run for `key` in `told`, with a line in the log.
void SayOnce(QSet<QString>& told, const QString& key, const QString& line, const QString& words) {
    if (told.contains(key)) return;
    told.insert(key);
    WriteLog(QStringLiteral("War3 restore: %1").arg(line));
    if (!words.isEmpty()) ShowSystemMessageBox(words);
}

void SayAway(const War3Undo::Waiting& waiting) {
    const bool away = waiting.why == War3Undo::Why::Away;
    SayOnce(TheTold().away, waiting.folder,
            QStringLiteral("\"%1\" is %2 (%3); its recorded changes wait")
                .arg(waiting.folder, away ? QStringLiteral("away") : QStringLiteral("not the folder it changed"), waiting.detail),
            (away ? kFolderAway : kNotRecorded).arg(waiting.folder));
}

void SayUnwritable(const QString& folder, int error) {
    if (TheTold().unwritable.contains(folder)) return;
    TheTold().unwritable.insert(folder);
    WriteLog(QStringLiteral("War3 restore: \"%1\" cannot be written (%2); its recorded changes wait")
                 .arg(folder, platform::SystemWords(error)));
    ShowSystemMessageBox(kCannotWrite.arg(folder, platform::SystemWords(error)));
}

// The account may not make changes in `folder`: the reason of the check.
int WriteRefusal(const QString& folder) {
    const QString disk = platform::DiskPath(platform::ResolvePath(folder));
    errno = 0;
    if (platform::ThisAccount().MayWriteIn(disk)) return 0;
    return errno == EROFS ? EROFS : EACCES;
}

// 0, or the errno value of the step that failed.
int Make(const War3Undo::Change& change) {
    if (!change.removed.isEmpty()) {
        if (const int error = war3steps::Remove(change.removed); error != 0 && error != ENOENT) return error;
    }
    if (!change.backup.isEmpty()) {
        if (const int error = war3steps::RenameNew(change.backup, change.working); error != 0) return error;
    }
    for (const QString& temporary : change.temporaries) {
        if (const int error = war3steps::Remove(temporary); error != 0 && error != ENOENT) return error;
    }
    return 0;
}

// Makes the changes `undo` decided, each where the account may write; the
// entries of those made go to `forgotten`. False when some wait.
bool MakeDecided(const War3Undo& undo, QList<Entry>& forgotten) {
    QSet<QString> waiting;
    for (const War3Undo::Waiting& wait : undo.waiting) {
        waiting.insert(wait.folder);
        SayAway(wait);
    }
    QHash<QString, int> checked;  // whether the account may write in each folder: 0, or why not
    QHash<QString, int> refused;  // the first refusal in each folder
    for (const War3Undo::Change& change : undo.changes) {
        if (!change.note.isEmpty()) WriteLog(QStringLiteral("War3 restore: %1").arg(change.note));
        int error = 0;
        if (!change.removed.isEmpty() || !change.backup.isEmpty() || !change.temporaries.isEmpty()) {
            auto check = checked.constFind(change.folder);
            if (check == checked.cend()) check = checked.insert(change.folder, WriteRefusal(change.folder));
            error = *check != 0 ? *check : Make(change);
        }
        if (error != 0) {
            WriteLog(QStringLiteral("War3 restore: \"%1\" cannot be put back: %2").arg(change.working, platform::SystemWords(error)));
            if (!refused.contains(change.folder)) refused.insert(change.folder, error);
            continue;
        }
        forgotten += change.entries;
    }
    for (auto it = refused.cbegin(); it != refused.cend(); ++it) SayUnwritable(it.key(), it.value());
    for (const War3Undo::Change& change : undo.changes) {
        if (waiting.contains(change.folder) || refused.contains(change.folder)) continue;
        TheTold().away.remove(change.folder);
        TheTold().unwritable.remove(change.folder);
    }
    return undo.waiting.isEmpty() && refused.isEmpty();
}

// A name of a record of earlier versions that leaves its working name's
// folder, or a temporary not of the form the client makes: not a change of
// the client's.
bool NamesElsewhere(const Entry& entry) {
    const QString folder = war3names::FolderOf(entry.working);
    if (!entry.backup.isEmpty() && war3names::FolderOf(entry.backup) != folder) return true;
    const QString temporary = War3Undo::TemporaryOf(entry);
    if (temporary.isEmpty()) return false;
    if (war3names::FolderOf(temporary) != folder) return true;
    const QString name = QFileInfo(temporary).fileName();
    for (const QString& of : {entry.working, entry.backup}) {
        if (of.isEmpty()) continue;
        const QString form = QFileInfo(of).fileName() + war3names::kTemporarySuffix;
        if (name == form) return false;
        bool numbered = false;
        if (name.startsWith(form + QLatin1Char('-'))) name.mid(form.size() + 1).toInt(&numbered);
        if (numbered) return false;
    }
    return true;
}

// Drops the account record's entries of the swap `token`, where the record
// is whole.
bool ForgetSwap(const SwapJournal& journal, const QByteArray& token) {
    const SwapJournal::Contents contents = journal.Read();
    if (!contents.known) return false;
    // A damaged record is never acted on: it goes aside whole at its next write.
    if (!contents.damage.isEmpty()) return true;
    QList<Entry> left;
    for (const Entry& entry : contents.entries) {
        if (entry.token != token) left.append(entry);
    }
    if (left.size() == contents.entries.size()) return true;
    war3steps::Step();
    if (journal.Keep(left)) return true;
    WriteLog(QStringLiteral("War3 restore: \"%1\" not rewritten").arg(journal.Path()));
    return false;
}

// Drops the swap `token` from the record `other` of another user data folder
// of this account, whose client made or took the swap before: once this
// client names it, or it is undone, that client finds nothing waiting.
void ForgetSwapIn(const QString& other, const SwapJournal& journal, const QByteArray& token) {
    if (other.isEmpty() || other == journal.Path()) return;
    if (!ForgetSwap(SwapJournal(other), token)) {
        WriteLog(QStringLiteral("War3 restore: \"%1\" still names the swap; its client finds the folder without it").arg(other));
    }
}

bool Names(const SwapJournal::Contents& contents, const QByteArray& token, const QString& folder) {
    for (const Entry& entry : contents.entries) {
        if (entry.token == token && (folder.isEmpty() || war3names::FolderOf(entry.working) == folder)) return true;
    }
    return false;
}

// Undoes what the record `note` in War3's folder holds that `which` takes,
// from one look at the folder; the record holds what waits, and once nothing
// does, the account record forgets the swap. The caller holds the folder.
bool UndoNoted(const War3SwapNote& folder, War3SwapNote::Contents note, const SwapJournal& journal,
               const std::function<bool(const Entry&)>& which, const QString& war3Files) {
    QList<Entry> scope;
    for (const Entry& entry : note.entries) {
        if (which(entry)) scope.append(entry);
    }
    QList<Entry> forgotten;
    bool whole = true;
    if (!scope.isEmpty()) {
        const War3Look look = War3Look::Take(War3Undo::Wanted(scope, war3Files));
        whole = MakeDecided(War3Undo::Decide(scope, look, war3Files), forgotten);
    }
    if (forgotten.isEmpty() && !note.entries.isEmpty()) return whole;
    for (const Entry& entry : forgotten) note.entries.removeOne(entry);
    const QByteArray token = note.token;
    if (note.entries.isEmpty()) {
        // The account's records forget the swap before the folder's does: a
        // kill between them leaves a record in the folder that shows it done.
        if (!ForgetSwap(journal, token)) return false;
        ForgetSwapIn(note.maker.record, journal, token);
    }
    war3steps::Step();
    if (!folder.Write(note)) return false;
    return whole;
}

}  // namespace

QString War3Restore::UnreadableWords(const SwapJournal& journal, int error) {
    return kUnreadable.arg(journal.Path(), platform::SystemWords(error));
}

void War3Restore::SayUnreadable(const SwapJournal& journal, int error) {
    if (TheTold().unreadable.contains(journal.Path())) return;
    TheTold().unreadable.insert(journal.Path());
    ShowSystemMessageBox(UnreadableWords(journal, error) + kUnreadableWaits);
}

bool War3Restore::War3RunsFrom(const QString& folder) {
    if (!ProgramRunsFrom(kWar3ProgramName, folder)) {
        TheTold().running.remove(folder);
        return false;
    }
    if (!TheTold().running.contains(folder)) {
        TheTold().running.insert(folder);
        WriteLog(QStringLiteral("War3 restore: a War3 runs from \"%1\"; its recorded changes wait until it ends").arg(folder));
    }
    return true;
}

bool War3Restore::Settle(const QString& folder, const SwapJournal& journal, const QString& war3Files, QString& box) {
    const War3SwapNote records(folder);
    const platform::FolderHold hold(platform::DiskPath(folder), false);
    if (!hold.Free()) {
        box = kHeldByAnother.arg(folder);
        WriteLog(QStringLiteral("War3 folder: another client changes \"%1\" now").arg(folder));
        return false;
    }
    // What a save of the folder's record killed before its rename left: only
    // this account's copies, and none that a save still writes.
    platform::RemoveOwnStaleSaveCopies(records.Path());
    War3SwapNote::Contents note = records.Read();
    if (!note.Known()) {
        const auto [why, words] = UnknownNoteWhy(note);
        box = kFolderRecordUnknown.arg(records.Path(), words);
        SayOnce(TheTold().damaged, records.Path(), QStringLiteral("\"%1\" is not known (%2); the folder is not changed").arg(records.Path(), why),
                QString());
        return false;
    }
    if (note.token.isEmpty()) return true;
    // Another account's swap, or a record another account made: said, and
    // nothing of the folder is changed on its word.
    if (!note.OfThisAccount()) {
        box = kAnotherAccounts.arg(folder);
        SayOnce(TheTold().another, folder,
                QStringLiteral("\"%1\" holds a swap record of another account's (its file of account %2, its maker of "
                               "account %3); nothing there is changed")
                    .arg(folder)
                    .arg(note.owner)
                    .arg(note.maker.uid),
                QString());
        return false;
    }
    TheTold().another.remove(folder);
    const SwapJournal::Contents contents = journal.Read();
    if (!contents.known) {
        box = UnreadableWords(journal, contents.error);
        return false;
    }
    const bool whole = contents.damage.isEmpty();
    if (whole && Names(contents, note.token, folder)) return true;
    if (War3SwapNote::Runs(note.maker) && !War3SwapNote::IsThisProcess(note.maker)) {
        box = kHeldByAnother.arg(folder);
        SayOnce(TheTold().held, folder,
                QStringLiteral("\"%1\" holds a swap of another client's process %2, which runs; it stays as it is")
                    .arg(folder)
                    .arg(note.maker.pid),
                QString());
        return false;
    }
    // A swap of this account's that its record does not name here (lost,
    // reset, damaged, another user data folder's, or the folder moved): its
    // maker has ended (or is this client), and it is undone from the
    // folder's own record, by this client, whose record names it from now.
    TheTold().held.remove(folder);
    WriteLog(QStringLiteral("War3 folder: \"%1\" holds a swap of the client's that \"%2\" does not name here; it is undone")
                 .arg(folder, journal.Path()));
    const QString before = note.maker.record;
    note.maker = War3SwapNote::ThisProcess(journal.Path());
    war3steps::Step();
    if (!records.Write(note)) {
        box = platform::SystemWords(records.LastError());
        return false;
    }
    if (whole) {
        QList<Entry> left;
        for (const Entry& entry : contents.entries) {
            if (entry.token != note.token) left.append(entry);
        }
        war3steps::Step();
        if (!journal.Keep(left + note.entries)) {
            box = platform::SystemWords(journal.LastError());
            return false;
        }
    }
    ForgetSwapIn(before, journal, note.token);
    if (UndoNoted(records, note, journal, [](const Entry&) { return true; }, war3Files)) return true;
    box = kFolderAway.arg(folder);
    return false;
}

bool War3Restore::Undo(const SwapJournal& journal, const std::function<bool(const Entry&)>& which,
                       const QString& war3Files) {
    const SwapJournal::Contents contents = journal.Read();
    if (!contents.known) {
        SayUnreadable(journal, contents.error);
        return false;
    }
    TheTold().unreadable.remove(journal.Path());
    // A damaged record may have lost changes still in place: nothing is
    // taken as done on its strength; the folders' own records still are.
    if (!contents.damage.isEmpty()) {
        SayOnce(TheTold().damaged, journal.Path(), QStringLiteral("\"%1\" is damaged; nothing is undone on its strength").arg(journal.Path()),
                kDamaged.arg(journal.Path()));
        return false;
    }
    QList<Entry> scope;
    QHash<QString, bool> runs;
    QList<std::pair<QString, QByteArray>> swaps;  // the folders' records to look at
    QSet<QString> foreign;                        // folders of a swap of earlier versions naming what is not theirs
    bool waits = false;
    for (const Entry& entry : contents.entries) {
        if (!which(entry)) continue;
        const QString folder = war3names::FolderOf(entry.working);
        auto found = runs.constFind(folder);
        if (found == runs.cend()) found = runs.insert(folder, War3RunsFrom(folder));
        if (*found) {
            waits = true;
            continue;
        }
        if (!entry.token.isEmpty()) {
            if (!swaps.contains(std::pair{folder, entry.token})) swaps.append({folder, entry.token});
            continue;
        }
        if (NamesElsewhere(entry)) foreign.insert(folder + QLatin1Char('\n') + QString::number(entry.swap));
        scope.append(entry);
    }
    // Names in a record stay in their folder: a swap with one that does not
    // is kept as recorded and never acted on.
    QList<Entry> kept;
    for (const Entry& entry : std::as_const(scope)) {
        const QString folder = war3names::FolderOf(entry.working);
        if (!foreign.contains(folder + QLatin1Char('\n') + QString::number(entry.swap))) {
            kept.append(entry);
            continue;
        }
        waits = true;
        SayOnce(TheTold().foreign, folder,
                QStringLiteral("\"%1\" names \"%2\" / \"%3\" outside \"%4\"; kept, not acted on").arg(journal.Path(), entry.backup, entry.temporary, folder),
                kForeignNames.arg(journal.Path(), folder));
    }
    scope = kept;
    if (!scope.isEmpty()) {
        const War3Look look = War3Look::Take(War3Undo::Wanted(scope, war3Files));
        QList<Entry> forgotten;
        waits = !MakeDecided(War3Undo::Decide(scope, look, war3Files), forgotten) || waits;
        if (!forgotten.isEmpty()) {
            QList<Entry> left = contents.entries;
            for (const Entry& entry : forgotten) left.removeOne(entry);
            war3steps::Step();
            if (!journal.Keep(left)) WriteLog(QStringLiteral("War3 restore: \"%1\" not rewritten").arg(journal.Path()));
        }
    }
    // A swap of this version is undone from the record in its folder, and
    // only where that record is the swap's.
    for (const auto& swap : swaps) {
        const QString& folder = swap.first;
        const QByteArray& token = swap.second;
        const War3SwapNote records(folder);
        const War3Look look = War3Look::Take({{records.Path(), {}, {}, false}});
        if (look.Away(folder)) {
            SayAway({folder, War3Undo::Why::Away, QStringLiteral("it is not there or cannot be listed"), {}});
            waits = true;
            continue;
        }
        const platform::FolderHold hold(platform::DiskPath(folder), false);
        if (!hold.Free()) {
            WriteLog(QStringLiteral("War3 restore: another client changes \"%1\" now; its recorded changes wait").arg(folder));
            waits = true;
            continue;
        }
        War3SwapNote::Contents note = records.Read();
        if (!note.Known()) {
            const auto [why, words] = UnknownNoteWhy(note);
            SayOnce(TheTold().damaged, records.Path(), QStringLiteral("\"%1\" is not known (%2); its changes wait").arg(records.Path(), why),
                    kFolderRecordUnknown.arg(records.Path(), words));
            waits = true;
            continue;
        }
        TheTold().damaged.remove(records.Path());
        // A record another account made is no record of this swap, whatever
        // token it names.
        const bool ours = note.OfThisAccount();
        if (!ours || note.token != token) {
            // Without a record and without any of the swap's names it is an
            // empty mount point; with names of its own, another folder.
            bool names = note.state != War3SwapNote::State::None;
            QList<War3Look::Wanted> wanted;
            for (const Entry& entry : contents.entries) {
                if (entry.token != token) continue;
                for (const QString& path : {entry.working, entry.backup, entry.temporary}) {
                    if (!path.isEmpty() && war3names::FolderOf(path) == folder) wanted.append({path, {}, {}, false});
                }
            }
            const War3Look seen = War3Look::Take(wanted);
            for (const War3Look::Wanted& name : wanted) names = names || seen.At(name.path).Present();
            SayAway({folder, names ? War3Undo::Why::Other : War3Undo::Why::Away,
                     note.state == War3SwapNote::State::None ? QStringLiteral("it holds no record of the swap")
                     : ours                                  ? QStringLiteral("its record is of another swap")
                                                             : QStringLiteral("its record is another account's"),
                     {}});
            waits = true;
            continue;
        }
        if (War3SwapNote::Runs(note.maker) && !War3SwapNote::IsThisProcess(note.maker)) {
            SayOnce(TheTold().held, folder,
                    QStringLiteral("\"%1\" is in the hands of another client's process %2, which runs; its changes wait")
                        .arg(folder)
                        .arg(note.maker.pid),
                    QString());
            waits = true;
            continue;
        }
        TheTold().held.remove(folder);
        // A change the account's record holds and the folder's no longer
        // does is done: the folder's record shows it.
        waits = !UndoNoted(records, note, journal, which, war3Files) || waits;
    }
    return !waits;
}
}  // namespace korvath
