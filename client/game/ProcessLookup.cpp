#include "client/game/ProcessLookup.h"

#include "platform/process/ProcessList.h"

namespace korvath {
namespace {

// Every process of the process folder, whatever list a test installed for
// the window helpers.
template <typename Visit>
void EachProcess(Visit visit) {
    for (const platform::ProcessFolderEntry& folder : platform::ListProcessFolders()) {
        platform::ProcessEntry entry;
        if (platform::ReadProcess(folder.pid, entry) && !entry.zombie && visit(entry)) return;
    }
}

}  // namespace

QStringList RunningProgramNames() {
    QStringList names;
    EachProcess([&names](const platform::ProcessEntry& entry) {
        if (!entry.name.isEmpty()) names << entry.name;
        return false;
    });
    return names;
}

bool LoadObjectByName(const QString& exeName) {
    if (exeName.isEmpty()) return false;
    bool found = false;
    EachProcess([&](const platform::ProcessEntry& entry) {
        found = entry.name.compare(exeName, Qt::CaseInsensitive) == 0;
        return found;
    });
    return found;
}

void SetProcessFolder(const QString& folder) { platform::SetProcessFolder(folder); }

}  // namespace korvath
