#pragma once

#include "client/game/start/SwapJournal.h"
#include "client/game/start/War3Look.h"

#include <QList>
#include <QString>

namespace korvath {

// A swap of the client's that the record does not name (another account's,
// one whose record was reset or lost, or one in a folder since moved under
// another name) is the client's all the same: it is recognised by the
// client's own bytes beside a backup, and taken into the record so that the
// restore gives War3's files back. A folder moved with its swap is
// recognised by its backups (the same files, by inode and time), and the
// swap's record follows it to its new path.
class War3Leftover {
public:
    // One of War3's files the swap takes part in: its name, the backup name
    // the swap gives it, and the client's copy for it in "war3files" (none
    // for the patch archive, which the client writes into).
    struct Name {
        QString working;
        QString backup;
        QString copy;
    };
    // What a look found left over.
    struct Found {
        QList<SwapJournal::Entry> adopted;    // a swap of the client's no record names
        QList<SwapJournal::Entry> moved;      // the record's entries of a folder moved here
        QList<SwapJournal::Entry> movedHere;  // the same, at this folder's names

        bool Any() const { return !adopted.isEmpty() || !moved.isEmpty(); }
    };

    // The names Find looks at.
    static QList<War3Look::Wanted> Wanted(const QList<Name>& names);
    // `names` of the one folder; `entries` the whole record; `swap` the
    // number the adopted entries take.
    static Found Find(const QList<Name>& names, const War3Look& look, const QList<SwapJournal::Entry>& entries,
                      int64_t swap);
    // True when the record holds a backup of `working` and the look sees it
    // at its name: a swap that waits for its restore.
    static bool Recorded(const QString& working, const QList<SwapJournal::Entry>& entries, const War3Look& look);
};

}  // namespace korvath
