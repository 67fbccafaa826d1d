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
    // A name the restore acts on, as the look found it: the step proves,
    // when it acts, that the name still leads to that file.
    struct Found {
        QString path;  // as stored; empty: none
        War3FileAt at;

        bool operator==(const Found&) const = default;
    };
    // One name of one swap and what undoes it; its entries are forgotten
    // once that is done.
    struct Change {
        QString folder;
        QList<SwapJournal::Entry> entries;
        Found removed;            // the client's copy at the working name
        // Where `removed` is moved to be proven the copy before it goes,
        // when it is the copy of an added entry: that entry's recorded name,
        // or empty for one to be recorded first.
        QString aside;
        bool asides = false;      // `removed` goes through an aside name
        Found backup;             // the file to put back
        QString working;          // the name it goes back to
        QList<Found> temporaries; // the swap's temporaries still there
        QString note;             // what the log says of it; empty: nothing
        // The name changed since the swap (War3's own updater wrote it):
        // what it holds stays, and so does `left`, War3's own file at the
        // backup name; the user hears of it by name.
        bool kept = false;
        QString left;
        // What a kept name and its backup held at the look: it is kept only
        // while they still hold that (another client may be acting there).
        QList<Found> seen;
        // What was found at an aside name goes back to its name: the next
        // look decides on it there, and the entries stay.
        bool returned = false;
    };
    enum class Why {
        Away,   // the folder is not there, cannot be listed, or shows none of the swap's names
        Other,  // the folder holds something else at the swap's names
        Copy,   // the folder holds copies of the swap's files (War3Undo::Weigh)
        Busy,   // something else changes the swap's names while they are looked at
    };
    struct Waiting {
        QString folder;
        Why why = Why::Away;
        QString detail;  // for the log: which name holds what
        QList<SwapJournal::Entry> entries;
    };

    // What the swap's own files say of a folder at its path.
    enum class Evidence {
        Unknown,  // nothing of the swap is where it left it
        Proven,   // a file the swap moved aside is there as the move left it
        Copy,     // its bytes are there, in other files: a copy of the folder
        // Each file the swap moved aside is back at its name, the very file
        // (its inode) with its bytes: another client of this account undid
        // the swap. A disk through FUSE whose inode numbers are handed out
        // anew at each mount never shows this.
        Returned,
    };

    // Newest first.
    QList<Change> changes;
    QList<Waiting> waiting;

    // `entries` in the record's order; `war3Files`: the client's "war3files"
    // folder, whose copies are the client's bytes for records of earlier
    // versions, which did not hold them.
    // `known`: each folder is the one its swap changed (the record in it is
    // the swap's): its names are weighed one by one, and a name that holds
    // what the client did not leave there keeps it and holds back no other;
    // where none of its names is there, another restorer undid them.
    // Otherwise such a name is a sign of another folder at the path, and all
    // of the folder's changes wait.
    static War3Undo Decide(const QList<SwapJournal::Entry>& entries, const War3Look& look, const QString& war3Files,
                           bool known = false);
    // Whether the folder of `entries` (one swap in one folder) is the one
    // the swap changed: War3's own files the swap moved aside keep the
    // change time of that move, which survives the disk's unmount, and no
    // copy of them has (a copy keeps bytes and modification times, never
    // the change time; the inode numbers of a disk through FUSE are handed
    // out anew at each mount). A file with the bytes, another change time
    // and another inode is a copy. The look holds the names Wanted asks for.
    static Evidence Weigh(const QList<SwapJournal::Entry>& entries, const War3Look& look);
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
