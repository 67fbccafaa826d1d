#include "client/game/start/War3Steps.h"

#include "client/game/start/War3Names.h"
#include "client/support/ErrorLog.h"
#include "platform/paths/DiskPath.h"
#include "platform/paths/FileChanges.h"
#include "platform/paths/NoReplaceRename.h"
#include "platform/paths/SystemWords.h"

#include <QFile>

#include <sys/stat.h>

namespace korvath::war3steps {
namespace {

std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}

int Renamed(const QString& from, const QString& to) {
    const platform::RenameOutcome outcome = platform::NoReplaceRename(from, to);
    if (!outcome.ok()) return outcome.error;
    war3names::Gone(from);
    war3names::Made(to);
    return 0;
}

// What a step moved that is not the file looked at goes back to its name;
// where that name is taken meanwhile, it stays where the records hold it.
void PutBack(const QString& moved, const QString& name) {
    if (const int error = Renamed(moved, name); error != 0) {
        WriteLog(QStringLiteral("War3 folder: \"%1\" cannot go back to \"%2\": %3; it stays recorded")
                     .arg(moved, name, platform::SystemWords(error)));
    }
}

int Removed(const QString& path) {
    if (!platform::RemoveFile(platform::DiskPath(path))) return errno;
    war3names::Gone(path);
    return 0;
}

}  // namespace

void SetHook(std::function<void()> hook) { Hook() = std::move(hook); }

void Step() {
    if (Hook()) Hook()();
}

War3FileAt FileAt(const QString& path) {
    struct stat info {};
    if (lstat(QFile::encodeName(platform::DiskPath(path)).constData(), &info) != 0) return {};
    return War3FileAt::Of(info);
}

int Remove(const QString& path, const War3FileAt& seen, const QString& aside) {
    Step();
    if (!seen.Known()) return kChanged;
    if (aside.isEmpty()) {
        const War3FileAt now = FileAt(path);
        if (!now.Known()) return ENOENT;
        return now == seen ? Removed(path) : kChanged;
    }
    // Nothing but this client knows the aside name: what it holds there
    // stays the file it holds until it goes.
    if (const int error = Renamed(path, aside); error != 0) return error;
    if (!(FileAt(aside) == seen)) {
        WriteLog(QStringLiteral("War3 folder: \"%1\" is not the file looked at; it stays as it is").arg(path));
        PutBack(aside, path);
        return kChanged;
    }
    Step();
    const int error = Removed(aside);
    if (error != 0) PutBack(aside, path);
    return error;
}

int RenameNew(const QString& from, const QString& to, const War3FileAt& seen) {
    Step();
    if (const int error = Renamed(from, to); error != 0) return error;
    if (!seen.Known() || FileAt(to) == seen) return 0;
    WriteLog(QStringLiteral("War3 folder: \"%1\" is not the file looked at; it stays as it is").arg(from));
    PutBack(to, from);
    return kChanged;
}

}  // namespace korvath::war3steps
