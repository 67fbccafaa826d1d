/*
 * Turns sets of file names into the list of paths to look at, and decides from recorded changes
 * and such a look whether a working file has a backup of the client's that War3Undo::Holds
 * confirms.
 */
#include "client/game/start/War3BackupNames.h"

#include "client/game/start/War3Names.h"
#include "client/game/start/War3Undo.h"

#include <QFileInfo>

namespace korvath {
namespace {

using Entry = SwapJournal::Entry;

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

bool SameName(const QString& a, const QString& b) { return FileName(a).compare(FileName(b), Qt::CaseInsensitive) == 0; }

}  // namespace

QList<War3Look::Wanted> War3BackupNames::Wanted(const QList<Name>& names) {
    QList<War3Look::Wanted> wanted;
    for (const Name& name : names) {
        wanted.append({name.working, {}, {}, !name.copy.isEmpty()});
        wanted.append({name.backup, {}, {}, false});
        // A name without a copy gives two paths, one with a copy three.
        if (!name.copy.isEmpty()) wanted.append({name.copy, {}, {}, true});
    }
    return wanted;
}

bool War3BackupNames::Recorded(const QString& working, const QList<Entry>& entries, const War3Look& look) {
    const QString folder = war3names::FolderOf(working);
    for (const Entry& entry : entries) {
        if (entry.kind != Entry::Kind::Backup || war3names::FolderOf(entry.working) != folder) continue;
        // An entry alone proves nothing, because changes are recorded before they are made: the
        // move may never have happened, so the look has to agree.
        if (SameName(entry.working, working) && War3Undo::Holds(look.At(entry.backup), entry)) return true;
    }
    return false;
}

}  // namespace korvath
