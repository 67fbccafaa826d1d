#include "client/game/start/War3Leftover.h"

#include "client/game/start/War3Names.h"
#include "client/game/start/War3Undo.h"
#include "client/support/ErrorLog.h"

#include <QFileInfo>


namespace korvath {
namespace {

using Entry = SwapJournal::Entry;
using Kind = War3Seen::Kind;

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

bool SameName(const QString& a, const QString& b) { return FileName(a).compare(FileName(b), Qt::CaseInsensitive) == 0; }

QString MovedTo(const QString& path, const QString& from, const QString& to) {
    if (path.isEmpty() || war3names::FolderOf(path) != from) return path;
    return to + QLatin1Char('/') + FileName(path);
}

// The backup entry of the user's file now at `backup`.
Entry BackupOf(const War3Seen& working, const War3Seen& backup, int64_t swap) {
    Entry entry{Entry::Kind::Backup, working.stored, backup.stored, QString()};
    entry.swap = swap;
    entry.stamp = backup.stamp;
    if (backup.kind == Kind::OwnLink) {
        entry.link = backup.link;
    } else {
        entry.size = backup.size;
        entry.digest = War3Look::DigestOf(backup.stored);
    }
    return entry;
}

}  // namespace

QList<War3Look::Wanted> War3Leftover::Wanted(const QList<Name>& names) {
    QList<War3Look::Wanted> wanted;
    for (const Name& name : names) {
        wanted.append({name.working, {}, {}, !name.copy.isEmpty()});
        wanted.append({name.backup, {}, {}, false});
        if (!name.copy.isEmpty()) wanted.append({name.copy, {}, {}, true});
    }
    return wanted;
}

bool War3Leftover::Recorded(const QString& working, const QList<Entry>& entries, const War3Look& look) {
    const QString folder = war3names::FolderOf(working);
    for (const Entry& entry : entries) {
        if (entry.kind != Entry::Kind::Backup || war3names::FolderOf(entry.working) != folder) continue;
        if (SameName(entry.working, working) && War3Undo::Holds(look.At(entry.backup), entry)) return true;
    }
    return false;
}

War3Leftover::Found War3Leftover::Find(const QList<Name>& names, const War3Look& look, const QList<Entry>& entries,
                                       int64_t swap) {
    Found found;
    if (names.isEmpty()) return found;
    const QString folder = war3names::FolderOf(names.front().working);
    // A folder moved here with its swap: a backup of the record, elsewhere,
    // is the very file at one of the backup names here.
    for (const Name& name : names) {
        const War3Seen& backup = look.At(name.backup);
        if (backup.kind != Kind::File || Recorded(name.working, entries, look)) continue;
        for (const Entry& entry : entries) {
            if (entry.kind != Entry::Kind::Backup || !entry.stamp.Known() || entry.size != backup.size) continue;
            const QString from = war3names::FolderOf(entry.working);
            if (from == folder || !SameName(entry.backup, backup.stored)) continue;
            if (!War3Look::SameFileMoved(entry.stamp, backup.stamp)) continue;
            for (const Entry& moved : entries) {
                if (moved.swap != entry.swap || war3names::FolderOf(moved.working) != from) continue;
                Entry here = moved;
                here.working = MovedTo(moved.working, from, folder);
                here.backup = MovedTo(moved.backup, from, folder);
                here.temporary = MovedTo(moved.temporary, from, folder);
                found.moved.append(moved);
                found.movedHere.append(here);
            }
            WriteLog(QStringLiteral("War3 folder: the swap recorded in \"%1\" is found moved to \"%2\"; its record follows it")
                         .arg(from, folder));
            return found;
        }
    }
    // The client's own bytes beside a backup: a swap of the client's.
    bool program = false;
    for (const Name& name : names) {
        if (name.copy.isEmpty() || Recorded(name.working, entries, look)) continue;
        const War3Seen& working = look.At(name.working);
        const War3Seen& backup = look.At(name.backup);
        const War3Seen& copy = look.At(name.copy);
        if (backup.kind != Kind::File && backup.kind != Kind::OwnLink) continue;
        if (copy.digest.isEmpty() || !working.Holds(copy.size, copy.digest)) continue;
        Entry added{Entry::Kind::Added, working.stored, QString(), QString()};
        added.swap = swap;
        added.size = working.size;
        added.digest = working.digest;
        found.adopted += {BackupOf(working, backup, swap), added};
        program = true;
        WriteLog(QStringLiteral("War3 folder: \"%1\" holds the client's copy beside \"%2\": a swap of the client's no record "
                                "names; it is taken into the record")
                     .arg(working.stored, backup.stored));
    }
    // The patch archive, which the client writes into, is known by such a
    // swap beside it.
    for (const Name& name : names) {
        if (!program || !name.copy.isEmpty() || Recorded(name.working, entries, look)) continue;
        const War3Seen& working = look.At(name.working);
        const War3Seen& backup = look.At(name.backup);
        if (working.kind != Kind::File || (backup.kind != Kind::File && backup.kind != Kind::OwnLink)) continue;
        Entry added{Entry::Kind::Added, working.stored, QString(), QString()};
        added.swap = swap;
        added.patched = true;
        found.adopted += {BackupOf(working, backup, swap), added};
        WriteLog(QStringLiteral("War3 folder: \"%1\" beside that swap is its archive's backup; it is taken into the record")
                     .arg(backup.stored));
    }
    return found;
}

}  // namespace korvath
