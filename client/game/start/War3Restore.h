#pragma once

#include "client/game/start/SwapJournal.h"

#include <QString>
#include <functional>

namespace korvath {

// The restore of the War3 swap's recorded changes: one look at their
// folders, a decision for each change from that look (War3Undo), and then
// the changes. What cannot be undone now waits in the record, and the user
// hears of it once a run for each folder, where he waits: a folder that is
// away or holds other files, one that cannot be written (with the system's
// reason), a record that cannot be read. A War3 that runs from a folder
// keeps its changes waiting too.
class War3Restore {
public:
    // Undoes the record's entries that `which` takes; `war3Files`: the
    // client's "war3files" folder. False when some of them wait, or the
    // record cannot be read.
    static bool Undo(const SwapJournal& journal, const std::function<bool(const SwapJournal::Entry&)>& which,
                     const QString& war3Files);
    // Settles the record that War3's `folder` holds itself before the client
    // swaps or restores there: a swap of this account's that its record does
    // not name in that folder (its maker's record lost, reset, damaged or of
    // another user data folder, or the folder moved) is undone from the
    // folder's record once its maker no longer runs; a record of another
    // account's is never acted on. What a save of the folder's record killed
    // midway left goes. False when the folder must not be changed now: `box`
    // says why.
    static bool Settle(const QString& folder, const SwapJournal& journal, const QString& war3Files, QString& box);
    // Says, once a run, that the record cannot be read now and the restore
    // waits for it.
    static void SayUnreadable(const SwapJournal& journal, int error);
    // True when a War3 runs from `folder` (said in the log once a run): its
    // files are not taken from under it.
    static bool War3RunsFrom(const QString& folder);
    // The words of the boxes, for the start that cannot go on.
    static QString UnreadableWords(const SwapJournal& journal, int error);
};

}  // namespace korvath
