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
const QString kCopied = QStringLiteral("War3文件夹“%1”现在不可用：它不是客户端替换文件时的那个文件夹，里面是那个文件夹的文件的副本，客户端不会改动它；客户端替换的文件将在原来的文件夹回来后恢复。");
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
    // Another client through another view acts there now: the next try
    // decides.
    if (waiting.why == War3Undo::Why::Busy) {
        WriteLog(QStringLiteral("War3 restore: \"%1\": %2; its recorded changes wait").arg(waiting.folder, waiting.detail));
        return;
    }
    const bool away = waiting.why == War3Undo::Why::Away;
    const QString& words = away ? kFolderAway : waiting.why == War3Undo::Why::Copy ? kCopied : kNotRecorded;
    SayOnce(TheTold().away, waiting.folder,
            QStringLiteral("\"%1\" is %2 (%3); its recorded changes wait")
                .arg(waiting.folder, away ? QStringLiteral("away") : QStringLiteral("not the folder it changed"), waiting.detail),
            words.arg(waiting.folder));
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

const QString kKept = QStringLiteral("War3文件夹中的“%1”在客户端替换文件之后被改动过，客户端保留了它现在的文件，没有换回。");
const QString kKeptLeft = QStringLiteral("War3原来的文件留在“%1”。");

// Replaces entries of a record as `asides` pairs them (was, now), in place.
using Replacements = QList<std::pair<Entry, Entry>>;
void ReplaceIn(QList<Entry>& entries, const Replacements& replacements) {
    for (const auto& [was, now] : replacements) {
        const qsizetype at = entries.indexOf(was);
        if (at >= 0) entries[at] = now;
    }
}

// Drops `change` from `entries` whatever aside name they give it: another
// restorer through another view of the folder may have recorded its own
// there, or none, and the change is done all the same.
void ForgetChange(QList<Entry>& entries, Entry change) {
    change.aside.clear();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        Entry entry = entries.at(i);
        entry.aside.clear();
        if (entry == change) {
            entries.removeAt(i);
            return;
        }
    }
}

// Writes the aside names a restore records before it makes them; false when
// the records cannot be written.
using RecordAsides = std::function<bool(const Replacements&)>;

// A step that found its name changed since the look: the folder is as it
// was, and the next look decides.
int Looked(int error) { return error == ENOENT || error == EEXIST ? war3steps::kChanged : error; }

// 0, or the errno value of the step that failed.
int Make(const War3Undo::Change& change) {
    if (!change.removed.path.isEmpty()) {
        const int error = war3steps::Remove(change.removed.path, change.removed.at, change.aside);
        if (error != 0 && error != ENOENT) return Looked(error);
    }
    if (!change.backup.path.isEmpty()) {
        if (const int error = war3steps::RenameNew(change.backup.path, change.working, change.backup.at); error != 0)
            return Looked(error);
    }
    for (const War3Undo::Found& temporary : change.temporaries) {
        if (const int error = war3steps::Remove(temporary.path, temporary.at); error != 0 && error != ENOENT) return Looked(error);
    }
    return 0;
}

// The client's copies go through names recorded for them first: each that
// has none gets a free one, and `record` writes them. Where it cannot, no
// such name is made and each copy is checked where it is.
QList<War3Undo::Change> WithAsides(const QList<War3Undo::Change>& decided, const QHash<QString, int>& refusals,
                                   const RecordAsides& record) {
    QList<War3Undo::Change> changes = decided;
    Replacements asides;
    for (War3Undo::Change& change : changes) {
        if (!change.asides || !change.aside.isEmpty() || refusals.value(change.folder) != 0) continue;
        for (Entry& entry : change.entries) {
            if (entry.kind != Entry::Kind::Added) continue;
            Entry now = entry;
            now.aside = war3names::FreeName(entry.working, war3names::kAsideSuffix);
            if (now.aside.isEmpty()) break;
            asides.append({entry, now});
            entry = now;
            change.aside = now.aside;
        }
    }
    if (asides.isEmpty() || (record && record(asides))) return changes;
    WriteLog(QStringLiteral("War3 restore: the names the client's copies go through cannot be recorded; each is checked where it is"));
    changes = decided;
    for (War3Undo::Change& change : changes) change.aside.clear();
    return changes;
}

// Makes the changes `undo` decided, each where the account may write; the
// entries of those made go to `forgotten`. False when some wait: a name
// that no longer held what the look saw waits for the next look, unsaid.
bool MakeDecided(const War3Undo& undo, QList<Entry>& forgotten, const RecordAsides& record) {
    QSet<QString> waiting;
    for (const War3Undo::Waiting& wait : undo.waiting) {
        waiting.insert(wait.folder);
        SayAway(wait);
    }
    QHash<QString, int> checked;  // whether the account may write in each folder: 0, or why not
    for (const War3Undo::Change& change : undo.changes) {
        const bool acts = !change.removed.path.isEmpty() || !change.backup.path.isEmpty() || !change.temporaries.isEmpty();
        if (acts && !checked.contains(change.folder)) checked.insert(change.folder, WriteRefusal(change.folder));
    }
    QHash<QString, int> refused;  // the first refusal in each folder
    bool changed = false;
    for (const War3Undo::Change& change : WithAsides(undo.changes, checked, record)) {
        if (!change.note.isEmpty()) WriteLog(QStringLiteral("War3 restore: %1").arg(change.note));
        int error = 0;
        if (!change.removed.path.isEmpty() || !change.backup.path.isEmpty() || !change.temporaries.isEmpty()) {
            const int refusal = checked.value(change.folder);
            error = refusal != 0 ? refusal : Make(change);
        }
        if (error == war3steps::kChanged) {
            WriteLog(QStringLiteral("War3 restore: \"%1\" changed since it was looked at; it waits for the next look").arg(change.working));
            changed = true;
            continue;
        }
        if (error != 0) {
            WriteLog(QStringLiteral("War3 restore: \"%1\" cannot be put back: %2").arg(change.working, platform::SystemWords(error)));
            if (!refused.contains(change.folder)) refused.insert(change.folder, error);
            continue;
        }
        if (change.returned) {
            changed = true;
            continue;
        }
        if (change.kept) {
            const bool still = std::all_of(change.seen.cbegin(), change.seen.cend(), [](const War3Undo::Found& name) {
                return war3steps::FileAt(name.path) == name.at;
            });
            if (!still) {
                WriteLog(QStringLiteral("War3 restore: \"%1\" changed since it was looked at; it waits for the next look").arg(change.working));
                changed = true;
                continue;
            }
            ShowSystemMessageBox(kKept.arg(change.working) + (change.left.isEmpty() ? QString() : kKeptLeft.arg(change.left)));
        }
        forgotten += change.entries;
    }
    for (auto it = refused.cbegin(); it != refused.cend(); ++it) SayUnwritable(it.key(), it.value());
    for (const War3Undo::Change& change : undo.changes) {
        if (waiting.contains(change.folder) || refused.contains(change.folder)) continue;
        TheTold().away.remove(change.folder);
        TheTold().unwritable.remove(change.folder);
    }
    return undo.waiting.isEmpty() && refused.isEmpty() && !changed;
}

// A name of a record of earlier versions that leaves its working name's
// folder, or a temporary not of the form the client makes: not a change of
// the client's.
bool NamesElsewhere(const Entry& entry) {
    const QString folder = war3names::FolderOf(entry.working);
    if (!entry.backup.isEmpty() && war3names::FolderOf(entry.backup) != folder) return true;
    if (!entry.aside.isEmpty() && war3names::FolderOf(entry.aside) != folder) return true;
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
        const RecordAsides record = [&](const Replacements& asides) {
            // Written into the record as it is now: another restorer through
            // another view of the folder may have ended the swap meanwhile.
            war3steps::Step();
            War3SwapNote::Contents now = folder.Read();
            if (!now.Known() || now.token != note.token) return false;
            ReplaceIn(now.entries, asides);
            if (!folder.Write(now)) return false;
            ReplaceIn(note.entries, asides);
            const SwapJournal::Contents contents = journal.Read();
            if (!contents.known || !contents.damage.isEmpty()) return true;
            QList<Entry> entries = contents.entries;
            ReplaceIn(entries, asides);
            if (entries == contents.entries) return true;
            war3steps::Step();
            return journal.Keep(entries);
        };
        whole = MakeDecided(War3Undo::Decide(scope, look, war3Files, true), forgotten, record);
    }
    if (forgotten.isEmpty() && !note.entries.isEmpty()) return whole;
    for (const Entry& entry : forgotten) ForgetChange(note.entries, entry);
    const QByteArray token = note.token;
    // What is done goes from the record as it is now; a record that no
    // longer holds the swap (another restorer ended it meanwhile) is not
    // written again.
    war3steps::Step();
    War3SwapNote::Contents now = folder.Read();
    if (!now.Known()) return false;
    const bool holds = now.token == token;
    if (holds) {
        for (const Entry& entry : forgotten) ForgetChange(now.entries, entry);
    }
    if (note.entries.isEmpty() || (holds && now.entries.isEmpty())) {
        // The account's records forget the swap before the folder's does: a
        // kill between them leaves a record in the folder that shows it done.
        if (!ForgetSwap(journal, token)) return false;
        ForgetSwapIn(note.maker.record, journal, token);
        if (holds) {
            now.token.clear();
            now.entries.clear();
        }
    }
    if (!holds) return false;
    war3steps::Step();
    if (!folder.Write(now)) return false;
    return whole;
}

// The entries of `entries` of one swap in `folder`, by token, the newest
// swap first.
QList<std::pair<QByteArray, QList<Entry>>> SwapsIn(const QList<Entry>& entries, const QString& folder) {
    QList<std::pair<QByteArray, QList<Entry>>> swaps;
    for (const Entry& entry : entries) {
        if (entry.token.isEmpty() || war3names::FolderOf(entry.working) != folder) continue;
        const auto found = std::find_if(swaps.begin(), swaps.end(), [&](const auto& swap) { return swap.first == entry.token; });
        if (found == swaps.end()) {
            swaps.prepend({entry.token, {entry}});
        } else {
            found->second.append(entry);
        }
    }
    return swaps;
}

// A folder that lost its record (a user removed it after the box of a
// damaged record, a cleaning tool) still holds the swap this account's
// record names there where War3's files the swap moved aside are there as
// the move left them: the folder's record is written anew from the
// account's, and the swap is undone as any other. False when it cannot be
// written.
bool Reinstate(const War3SwapNote& records, War3SwapNote::Contents& note, const SwapJournal& journal,
               const QList<Entry>& entries, const QString& war3Files) {
    for (const auto& [token, swap] : SwapsIn(entries, records.Folder())) {
        if (War3Undo::Weigh(swap, War3Look::Take(War3Undo::Wanted(swap, war3Files))) != War3Undo::Evidence::Proven) continue;
        note.state = War3SwapNote::State::Whole;
        note.token = token;
        note.maker = War3SwapNote::ThisProcess(journal.Path());
        note.entries = swap;
        WriteLog(QStringLiteral("War3 folder: \"%1\" holds the swap \"%2\" names there, without its record; the record is written anew")
                     .arg(records.Folder(), journal.Path()));
        war3steps::Step();
        return records.Write(note);
    }
    return true;
}

// Undoes `scope`, entries of this account's record, from one look, the
// account's record alone holding them; it forgets what is done. `known`:
// their folder is the one they changed (War3Undo::Decide). False when some
// wait.
bool UndoRecorded(const SwapJournal& journal, const QList<Entry>& scope, const QString& war3Files, bool known) {
    const SwapJournal::Contents contents = journal.Read();
    if (!contents.known || !contents.damage.isEmpty()) return false;
    const War3Look look = War3Look::Take(War3Undo::Wanted(scope, war3Files));
    QList<Entry> forgotten;
    QList<Entry> recorded = contents.entries;
    const RecordAsides record = [&](const Replacements& asides) {
        QList<Entry> entries = recorded;
        ReplaceIn(entries, asides);
        war3steps::Step();
        if (!journal.Keep(entries)) return false;
        recorded = entries;
        return true;
    };
    const bool whole = MakeDecided(War3Undo::Decide(scope, look, war3Files, known), forgotten, record);
    if (forgotten.isEmpty()) return whole;
    QList<Entry> left = recorded;
    for (const Entry& entry : forgotten) ForgetChange(left, entry);
    war3steps::Step();
    if (journal.Keep(left)) return whole;
    WriteLog(QStringLiteral("War3 restore: \"%1\" not rewritten").arg(journal.Path()));
    return false;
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
    // Another account's swap, or a record another account made: said, and
    // nothing of the folder is changed on its word.
    if (!note.token.isEmpty() && !note.OfThisAccount()) {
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
    // A folder that lost its record may still hold a swap this account's
    // record names there: its record is written anew from that one.
    if (note.state == War3SwapNote::State::None && whole && !Reinstate(records, note, journal, contents.entries, war3Files)) {
        box = platform::SystemWords(records.LastError());
        return false;
    }
    if (note.token.isEmpty() || (whole && Names(contents, note.token, folder))) return true;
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
    if (!scope.isEmpty()) waits = !UndoRecorded(journal, scope, war3Files, false) || waits;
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
        // The swap's own files say whether this is its folder, whatever
        // record it holds: a copy of the folder, with a copy of its record
        // or without, is never taken for it.
        QList<Entry> mine;
        for (const Entry& entry : contents.entries) {
            if (entry.token == token && war3names::FolderOf(entry.working) == folder) mine.append(entry);
        }
        const auto weigh = [&] { return War3Undo::Weigh(mine, War3Look::Take(War3Undo::Wanted(mine, war3Files))); };
        War3Undo::Evidence evidence = weigh();
        if (evidence == War3Undo::Evidence::Copy) {
            SayAway({folder, War3Undo::Why::Copy, QStringLiteral("the files the swap moved aside are copies"), {}});
            waits = true;
            continue;
        }
        // A record another account made is no record of this swap, whatever
        // token it names, and is never acted on.
        const auto anothers = [&note] { return note.state == War3SwapNote::State::Whole && !note.OfThisAccount(); };
        // A folder that lost its record, or holds another swap of this
        // account's whose maker has ended, is settled first: that swap is
        // undone, and a lost record is written anew where the swap's own
        // files prove the folder.
        bool settled = true;
        for (int settle = 0; settle < 2 && settled && note.token != token && !anothers(); ++settle) {
            QString held;
            settled = Settle(folder, journal, war3Files, held);
            if (!settled) WriteLog(QStringLiteral("War3 restore: \"%1\" is not settled now (%2); its recorded changes wait").arg(folder, held));
            note = records.Read();
        }
        if (!settled || !note.Known()) {
            waits = true;
            continue;
        }
        if (note.token != token && (evidence = weigh()) == War3Undo::Evidence::Returned) {
            // Another client of this account gave War3's files back: what
            // else of the swap is left goes, and the record forgets it.
            WriteLog(QStringLiteral("War3 restore: \"%1\" holds War3's own files back at their names; the swap is done").arg(folder));
            waits = !UndoRecorded(journal, mine, war3Files, true) || waits;
            continue;
        }
        if (anothers() || note.token != token) {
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
                     : anothers()                            ? QStringLiteral("its record is another account's")
                                                             : QStringLiteral("its record is of another swap"),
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
