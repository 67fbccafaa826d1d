#pragma once

#include "client/game/start/SwapJournal.h"
#include "client/game/start/War3Look.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvath {

// How the restore undoes the changes a record holds, decided from one look at
// War3's folders before anything is changed. The changes of one swap in one
// folder are decided together, and each is undone only on what the look saw:
// a backup is put back only where it holds the file the client moved there; a
// name the client added goes only while it holds the client's own bytes; the
// name a backup goes back to holds the client's copy or nothing. A folder
// that shows none of the swap's names (an empty mount point) is away, and one
// that shows something else at them (another disk at the same path) is not
// the folder the swap changed: their changes wait, as recorded.
class War3Undo {
public:
    // One name of one swap and what undoes it; its entries are forgotten
    // once that is done.
    struct Change {
        QString folder;
        QList<SwapJournal::Entry> entries;
        QString removed;          // the client's copy at the working name, as stored; empty: none
        QString backup;           // the file to put back, as stored; empty: none
        QString working;          // the name it goes back to
        QStringList temporaries;  // the swap's temporaries still there
        QString note;             // what the log says of it; empty: nothing
    };
    enum class Why {
        Away,   // the folder is not there, cannot be listed, or shows none of the swap's names
        Other,  // the folder holds something else at the swap's names
    };
    struct Waiting {
        QString folder;
        Why why = Why::Away;
        QString detail;  // for the log: which name holds what
        QList<SwapJournal::Entry> entries;
    };

    // Newest first.
    QList<Change> changes;
    QList<Waiting> waiting;

    // `entries` in the record's order; `war3Files`: the client's "war3files"
    // folder, whose copies are the client's bytes for records of earlier
    // versions, which did not hold them.
    static War3Undo Decide(const QList<SwapJournal::Entry>& entries, const War3Look& look, const QString& war3Files);
    // The names Decide looks at, and what they may hold.
    static QList<War3Look::Wanted> Wanted(const QList<SwapJournal::Entry>& entries, const QString& war3Files);

    // True when `seen` is the user's file as the client moved it to a backup
    // name (for records of earlier versions, which did not describe it:
    // anything that may be a file).
    static bool Holds(const War3Seen& seen, const SwapJournal::Entry& backup);
    // True when `seen` holds the client's copy that `added` placed, its
    // backup `held` (for a copy the client writes into).
    static bool HoldsCopy(const War3Seen& seen, const SwapJournal::Entry& added, bool held, const War3Look& look,
                          const QString& war3Files);
    // The temporary of `entry`, also where records of earlier versions named
    // none: theirs was the copied name followed by the suffix.
    static QString TemporaryOf(const SwapJournal::Entry& entry);
};

}  // namespace korvath
