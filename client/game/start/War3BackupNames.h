#pragma once

#include "client/game/start/SwapJournal.h"
#include "client/game/start/War3Look.h"

#include <QList>
#include <QString>

namespace korvath {

// The names of War3's folder a swap takes part in, and whether one of them
// is a swap that waits for its restore. Nothing at these names is taken for
// the client's on what it holds: only a record names a swap (War3SwapNote).
class War3BackupNames {
public:
    // One of War3's files the swap takes part in: its name, the backup name
    // the swap gives it, and the client's copy for it in "war3files" (none
    // for the patch archive, which the client writes into).
    struct Name {
        QString working;
        QString backup;
        QString copy;
    };
    // The names a swap looks at.
    static QList<War3Look::Wanted> Wanted(const QList<Name>& names);
    // True when the record holds a backup of `working` and the look sees it
    // at its name: a swap that waits for its restore.
    static bool Recorded(const QString& working, const QList<SwapJournal::Entry>& entries, const War3Look& look);
};

}  // namespace korvath
