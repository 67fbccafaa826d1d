#include "client/game/start/War3Restore.h"

#include "client/game/ProcessLookup.h"
#include "client/game/start/ProcessHelpers.h"
#include "client/game/start/War3Look.h"
#include "client/game/start/War3Names.h"
#include "client/game/start/War3Steps.h"
#include "client/game/start/War3Undo.h"
#include "client/support/ErrorLog.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "platform/paths/AccountAccess.h"
#include "platform/paths/DiskPath.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/SystemWords.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <unistd.h>

namespace korvath {
namespace {

using Entry = SwapJournal::Entry;

const QString kFolderAway = QStringLiteral("War3文件夹“%1”现在不可用，客户端替换的文件将在它可用后恢复。");
const QString kCannotWrite = QStringLiteral("War3文件夹“%1”现在无法写入（%2），客户端替换的文件将在可以写入后恢复。");
const QString kUnreadable = QStringLiteral("War3文件夹的改动记录文件暂时无法读取：%1（%2）");
const QString kUnreadableWaits = QStringLiteral("\n客户端替换的文件将在它可以读取后恢复。");

// What the user has heard of, once a run: a folder found back, written or
// read again leaves its set, so that its next absence is said again.
struct Told {
    QSet<QString> away;
    QSet<QString> unwritable;
    QSet<QString> unreadable;
    QSet<QString> running;
};

Told& TheTold() {
    static Told told;
    return told;
}

void SayAway(const War3Undo::Waiting& waiting) {
    if (TheTold().away.contains(waiting.folder)) return;
    TheTold().away.insert(waiting.folder);
    const QString why = waiting.why == War3Undo::Why::Away ? QStringLiteral("away") : QStringLiteral("not the folder it changed");
    WriteLog(QStringLiteral("War3 restore: \"%1\" is %2 (%3); its recorded changes wait").arg(waiting.folder, why, waiting.detail));
    ShowSystemMessageBox(kFolderAway.arg(waiting.folder));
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

bool War3Restore::Undo(const SwapJournal& journal, const std::function<bool(const Entry&)>& which,
                       const QString& war3Files) {
    const SwapJournal::Contents contents = journal.Read();
    if (!contents.known) {
        SayUnreadable(journal, contents.error);
        return false;
    }
    TheTold().unreadable.remove(journal.Path());
    QList<Entry> scope;
    QHash<QString, bool> runs;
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
        scope.append(entry);
    }
    if (scope.isEmpty()) return !waits;

    const War3Look look = War3Look::Take(War3Undo::Wanted(scope, war3Files));
    const War3Undo undo = War3Undo::Decide(scope, look, war3Files);
    QSet<QString> waiting;
    for (const War3Undo::Waiting& wait : undo.waiting) {
        waiting.insert(wait.folder);
        SayAway(wait);
    }
    QHash<QString, int> checked;  // whether the account may write in each folder: 0, or why not
    QHash<QString, int> refused;  // the first refusal in each folder
    QList<Entry> forgotten;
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
    if (!forgotten.isEmpty()) {
        QList<Entry> left = contents.entries;
        for (const Entry& entry : forgotten) left.removeOne(entry);
        war3steps::Step();
        if (!journal.Keep(left)) WriteLog(QStringLiteral("War3 restore: \"%1\" not rewritten").arg(journal.Path()));
    }
    return !waits && undo.waiting.isEmpty() && refused.isEmpty();
}

}  // namespace korvath
