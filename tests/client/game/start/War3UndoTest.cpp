#include "client/game/start/War3Undo.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace korvath {
namespace {

using Entry = SwapJournal::Entry;
using Kind = War3Seen::Kind;

const QString kFolder = QStringLiteral("/w");
const QString kWar3 = QStringLiteral("/w/War3.exe");
const QString kBak = QStringLiteral("/w/War3.exe.bak");
const QString kTemp = QStringLiteral("/w/War3.exe.korvath-tmp");
const QString kRunTime = QStringLiteral("/w/msvcp80.dll");
const QString kArchive = QStringLiteral("/w/War3Patch.mpq");
const QString kArchiveBak = QStringLiteral("/w/War3Patch.mpq.bak");

QByteArray Digest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, kWar3Digest).toHex(); }

// A file as the look sees it, its bytes read. Another's file of the same
// size as the client's is told apart by its bytes alone. Each name is a file
// of its own unless a stamp says otherwise; War3's program moved aside is
// inode 7, as the swap's record has it.
War3Seen File(const QString& path, const QByteArray& bytes, QByteArray stamp = {}) {
    if (stamp.isEmpty()) stamp = "1:" + QByteArray::number(path == kBak ? 7 : 100 + qHash(path) % 100000) + ":1.0:1.0";
    War3Seen seen;
    seen.kind = Kind::File;
    seen.stored = path;
    seen.size = bytes.size();
    seen.digest = Digest(bytes);
    seen.stamp.text = stamp;
    return seen;
}

Entry Holding(Entry entry, const QByteArray& bytes, const QByteArray& stamp = {}) {
    entry.swap = 1;
    entry.size = bytes.size();
    entry.digest = Digest(bytes);
    entry.stamp.text = stamp;
    return entry;
}

// The swap of War3's program: War3's own file to its backup, the client's
// copy in its place through a temporary; a run-time file added; the patch
// archive moved aside and copied for the client to write into.
const Entry kMoved = Holding({Entry::Kind::Backup, kWar3, kBak, {}}, "war3", "1:7:1.0:1.0");
const Entry kCopied = Holding({Entry::Kind::Added, kWar3, {}, kTemp}, "client");
const Entry kRunTimeAdded = Holding({Entry::Kind::Added, kRunTime, {}, {}}, "client msvcp80");
const Entry kArchiveMoved = Holding({Entry::Kind::Backup, kArchive, kArchiveBak, {}}, "archive", "1:9:1.0:1.0");
Entry ArchiveCopy() {
    Entry entry{Entry::Kind::Added, kArchive, {}, {}};
    entry.swap = 1;
    entry.patched = true;
    return entry;
}

// What the restore does, in a few words: "undo <removed> <backup>" for each
// change that changes something, "done" for one that only goes from the
// record, "keep <name>" for a name that changed since the swap, "return
// <aside>" for what a restore left at an aside name, "wait away" / "wait
// other" for a folder's changes that wait.
std::string Outcome(const War3Undo& undo) {
    QStringList words;
    for (const War3Undo::Change& change : undo.changes) {
        if (change.kept) {
            words << QStringLiteral("keep ") + change.working + (change.left.isEmpty() ? QString() : QStringLiteral(" ") + change.left);
            continue;
        }
        if (change.returned) {
            words << QStringLiteral("return ") + change.backup.path + QStringLiteral(">") + change.working;
            continue;
        }
        if (change.removed.path.isEmpty() && change.backup.path.isEmpty() && change.temporaries.isEmpty()) {
            words << QStringLiteral("done");
            continue;
        }
        QStringList parts{QStringLiteral("undo")};
        if (!change.removed.path.isEmpty()) parts << QStringLiteral("-") + change.removed.path;
        if (!change.backup.path.isEmpty()) parts << change.backup.path + QStringLiteral(">") + change.working;
        for (const War3Undo::Found& temporary : change.temporaries) parts << QStringLiteral("-") + temporary.path;
        words << parts.join(QLatin1Char(' '));
    }
    for (const War3Undo::Waiting& waiting : undo.waiting) {
        words << QStringLiteral("wait %1 %2").arg(waiting.why == War3Undo::Why::Away ? "away" : "other").arg(waiting.entries.size());
    }
    return words.join(QStringLiteral(" | ")).toStdString();
}

// The decision of the restore from a look built by hand: each change undone
// only on what is seen at its names, and a folder that shows none of them,
// or something else there, waits whole.
TEST(War3UndoTest, EachChangeIsDecidedFromWhatTheLookSees) {
    War3Seen link;
    link.kind = Kind::OwnLink;
    link.stored = kBak;
    link.link = QStringLiteral("/disk/War3.exe");
    Entry movedLink{Entry::Kind::Backup, kWar3, kBak, {}};
    movedLink.swap = 1;
    movedLink.link = link.link;
    War3Seen folder;
    folder.kind = Kind::Other;
    folder.stored = kWar3;
    War3Seen unread = File(kBak, "war3");
    unread.digest.clear();
    const struct {
        const char* what;
        QList<Entry> entries;
        QList<War3Seen> seen;
        bool away;
        const char* outcome;
    } rows[] = {
        {"swapped", {kMoved, kCopied, kRunTimeAdded},
         {File(kBak, "war3"), File(kWar3, "client"), File(kRunTime, "client msvcp80")}, false,
         "undo -/w/msvcp80.dll | undo -/w/War3.exe /w/War3.exe.bak>/w/War3.exe"},
        {"the backup known by its stamp, its bytes not read", {kMoved, kCopied}, {unread, File(kWar3, "client")}, false,
         "undo -/w/War3.exe /w/War3.exe.bak>/w/War3.exe"},
        {"killed after the move, the copy in its temporary", {kMoved, kCopied},
         {File(kBak, "war3"), File(kTemp, "half")}, false, "undo /w/War3.exe.bak>/w/War3.exe -/w/War3.exe.korvath-tmp"},
        {"put back through a hard link, killed before the backup's name went", {kMoved, kCopied},
         {File(kBak, "war3", "1:7:1.0:1.0"), File(kWar3, "war3", "1:7:1.0:2.0")}, false, "undo -/w/War3.exe.bak"},
        {"restored, the record not yet rewritten", {kMoved, kCopied, kRunTimeAdded}, {File(kWar3, "war3", "1:7:2.0:2.0")},
         false, "done | done"},
        {"the folder away", {kMoved, kCopied}, {}, true, "wait away 2"},
        {"an empty folder at its path", {kMoved, kCopied, kRunTimeAdded}, {}, false, "wait away 3"},
        {"another War3 at its path", {kMoved, kCopied, kRunTimeAdded}, {File(kWar3, "another war3", "2:7:1.0:1.0")}, false,
         "wait other 3"},
        {"another War3 with a backup of its own", {kMoved, kCopied},
         {File(kWar3, "another war3"), File(kBak, "WAR3", "2:8:1.0:1.0")}, false, "wait other 2"},
        {"a file of someone else's where the client added one", {kRunTimeAdded}, {File(kRunTime, "CLIENT MSVCP80")},
         false, "wait other 1"},
        {"a folder at the working name", {kMoved, kCopied}, {File(kBak, "war3"), folder}, false, "wait other 2"},
        {"the backup gone, the client's copy stays", {kMoved, kCopied, kRunTimeAdded},
         {File(kWar3, "client"), File(kRunTime, "client msvcp80")}, false, "undo -/w/msvcp80.dll | done"},
        {"an own link moved aside", {movedLink, kCopied}, {link, File(kWar3, "client")}, false,
         "undo -/w/War3.exe /w/War3.exe.bak>/w/War3.exe"},
        {"the patched archive", {kArchiveMoved, ArchiveCopy()},
         {File(kArchiveBak, "archive", "1:9:1.0:1.0"), File(kArchive, "patched")}, false,
         "undo -/w/War3Patch.mpq /w/War3Patch.mpq.bak>/w/War3Patch.mpq"},
        // The client's patched copy is known by War3's archive waiting at
        // its backup name: War3's archive under both names is no copy.
        {"the archive put back through a hard link, its backup name not gone yet", {kArchiveMoved, ArchiveCopy()},
         {File(kArchiveBak, "archive", "1:9:1.0:1.0"), File(kArchive, "archive", "1:9:1.0:2.0")}, false,
         "undo -/w/War3Patch.mpq.bak"},
        {"an archive beside someone else's backup", {kArchiveMoved, ArchiveCopy()},
         {File(kArchiveBak, "ARCHIVE", "2:9:1.0:1.0"), File(kArchive, "patched")}, false, "wait other 2"},
    };
    for (const auto& row : rows) {
        War3Look look;
        if (row.away) look.SetAway(kFolder);
        for (const War3Seen& seen : row.seen) look.Set(seen.stored, seen);
        EXPECT_EQ(Outcome(War3Undo::Decide(row.entries, look, QStringLiteral("/program/war3files/"))), row.outcome)
            << row.what;
    }
}

// In the folder the swap changed (its record there is the swap's), each name
// is weighed alone: one that holds what the client did not leave there (War3's
// own updater wrote "War3.exe") keeps it, with War3's own file at its backup
// name, and holds back no other; a restore that ended with the client's copy
// at its aside name goes on from there, and what else is found at that name
// goes back first.
TEST(War3UndoTest, InTheSwapsOwnFolderEachNameIsWeighedAlone) {
    const QString aside = QStringLiteral("/w/War3.exe.korvath-aside");
    Entry copiedAside = kCopied;
    copiedAside.aside = aside;
    const struct {
        const char* what;
        QList<Entry> entries;
        QList<War3Seen> seen;
        const char* outcome;
    } rows[] = {
        {"War3.exe rewritten, the run-time file the client's", {kMoved, kCopied, kRunTimeAdded},
         {File(kBak, "war3"), File(kWar3, "War3's update"), File(kRunTime, "client msvcp80")},
         "undo -/w/msvcp80.dll | keep /w/War3.exe /w/War3.exe.bak"},
        {"the run-time file someone else's", {kMoved, kCopied, kRunTimeAdded},
         {File(kBak, "war3"), File(kWar3, "client"), File(kRunTime, "CLIENT MSVCP80")},
         "keep /w/msvcp80.dll | undo -/w/War3.exe /w/War3.exe.bak>/w/War3.exe"},
        {"the copy left at its aside name", {kMoved, copiedAside}, {File(kBak, "war3"), File(aside, "client")},
         "undo /w/War3.exe.bak>/w/War3.exe -/w/War3.exe.korvath-aside"},
        {"War3's own file left at the aside name", {kMoved, copiedAside}, {File(aside, "war3", "1:7:1.0:3.0")},
         "return /w/War3.exe.korvath-aside>/w/War3.exe"},
        // Another restorer through another view took them: no empty mount
        // point holds the swap's record.
        {"none of the client's copies there", {kRunTimeAdded, copiedAside}, {}, "done | done"},
    };
    for (const auto& row : rows) {
        War3Look look;
        for (const War3Seen& seen : row.seen) look.Set(seen.stored, seen);
        EXPECT_EQ(Outcome(War3Undo::Decide(row.entries, look, QStringLiteral("/program/war3files/"), true)), row.outcome)
            << row.what;
    }
}

// A folder at the swap's path is its folder where a file the swap moved
// aside is there with the change time of that move; the same bytes in a file
// of another inode and change time are a copy; War3's files back at their
// names, the very files, are a swap another client undid.
TEST(War3UndoTest, TheSwapsOwnFilesTellItsFolderFromACopy) {
    // Moved aside: "1:7:1.0:5.0", on a disk that gives it device 1, inode 7.
    const Entry moved = Holding({Entry::Kind::Backup, kWar3, kBak, {}}, "war3", "1:7:1.0:5.0");
    const struct {
        const char* what;
        QList<War3Seen> seen;
        War3Undo::Evidence evidence;
    } rows[] = {
        {"as the move left it", {File(kBak, "war3", "1:7:1.0:5.0"), File(kWar3, "client")}, War3Undo::Evidence::Proven},
        {"the disk mounted again, its device another", {File(kBak, "war3", "9:7:1.0:5.0")}, War3Undo::Evidence::Proven},
        {"a copy keeping the modification time", {File(kBak, "war3", "2:8:1.0:6.0"), File(kWar3, "client", "2:9:1.0:6.0")},
         War3Undo::Evidence::Copy},
        {"the very file, its mode changed since", {File(kBak, "war3", "1:7:1.0:6.0")}, War3Undo::Evidence::Unknown},
        {"given back by another client", {File(kWar3, "war3", "1:7:1.0:7.0")}, War3Undo::Evidence::Returned},
        {"a copy of War3 as it was before the swap", {File(kWar3, "war3", "2:8:1.0:7.0")}, War3Undo::Evidence::Unknown},
        {"nothing there", {}, War3Undo::Evidence::Unknown},
    };
    for (const auto& row : rows) {
        War3Look look;
        for (const War3Seen& seen : row.seen) look.Set(seen.stored, seen);
        EXPECT_EQ(War3Undo::Weigh({moved, kCopied}, look), row.evidence) << row.what;
    }
}

// Records of earlier versions held no bytes: an added name is the client's
// where it holds the bytes of its copy in "war3files", and the archive's
// backup of those versions was a copy of War3's own archive, which was
// patched where it was.
TEST(War3UndoTest, RecordsOfEarlierVersionsAreDecidedByTheClientsCopies) {
    const QString files = QStringLiteral("/program/war3files/");
    const Entry moved{Entry::Kind::Backup, kWar3, kBak, {}};
    const Entry copied{Entry::Kind::Added, kWar3, {}, {}};
    const Entry archiveCopy{Entry::Kind::Backup, kArchive, kArchiveBak, {}};
    const struct {
        const char* what;
        QList<Entry> entries;
        QList<War3Seen> seen;
        const char* outcome;
    } rows[] = {
        {"the client's copy", {moved, copied}, {File(kBak, "war3"), File(kWar3, "client")},
         "undo -/w/War3.exe /w/War3.exe.bak>/w/War3.exe"},
        {"another file", {moved, copied}, {File(kBak, "war3"), File(kWar3, "another")}, "wait other 2"},
        {"restored", {moved, copied}, {File(kWar3, "war3")}, "done"},
        {"a copied archive", {archiveCopy}, {File(kArchiveBak, "archive"), File(kArchive, "patched")},
         "undo -/w/War3Patch.mpq /w/War3Patch.mpq.bak>/w/War3Patch.mpq"},
    };
    for (const auto& row : rows) {
        War3Look look;
        look.Set(files + QStringLiteral("War3.exe"), File(files + QStringLiteral("War3.exe"), "client"));
        for (const War3Seen& seen : row.seen) look.Set(seen.stored, seen);
        EXPECT_EQ(Outcome(War3Undo::Decide(row.entries, look, files)), row.outcome) << row.what;
    }
}

}  // namespace
}  // namespace korvath
