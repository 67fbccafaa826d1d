#include "client/game/start/War3Steps.h"

#include "client/game/start/War3Names.h"
#include "platform/paths/DiskPath.h"
#include "platform/paths/FileChanges.h"
#include "platform/paths/NoReplaceRename.h"

#include <cerrno>

namespace korvath::war3steps {
namespace {

std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void SetHook(std::function<void()> hook) { Hook() = std::move(hook); }

void Step() {
    if (Hook()) Hook()();
}

int Remove(const QString& path) {
    Step();
    if (!platform::RemoveFile(platform::DiskPath(path))) return errno;
    war3names::Gone(path);
    return 0;
}

int RenameNew(const QString& from, const QString& to) {
    Step();
    const platform::RenameOutcome outcome = platform::NoReplaceRename(from, to);
    if (!outcome.ok()) return outcome.error;
    war3names::Gone(from);
    war3names::Made(to);
    return 0;
}

}  // namespace korvath::war3steps
