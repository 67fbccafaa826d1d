#include "client/game/StartUserFiles.h"

#include "client/game/RoomConfigFile.h"
#include "client/game/start/NotedWar3.h"
#include "client/game/start/War3Folder.h"
#include "client/support/ErrorLog.h"
#include "platform/paths/StaleSaveCopies.h"
#include "platform/registry/FileRegistry.h"

namespace korvath {

bool StartUserFiles() {
    platform::SetRegistryLog(WriteLog);
    platform::FileRegistry(platform::FileRegistry::UserFile()).RemoveStaleCopies();
    platform::RemoveStaleSaveCopies(ConfigFileName());
    platform::RemoveStaleSaveCopies(SwapJournal::UserFile());
    // The War3 a client killed meanwhile started runs as long as its process
    // group does, whatever its processes call themselves; any other War3
    // keeps the changes of the folder it runs from (War3Folder).
    if (FollowNotedWar3()) {
        WriteLog(QStringLiteral("StartUserFiles: War3 runs; its folder stays as it is until the game watch sees War3 end"));
        return true;
    }
    return War3Folder::RestoreRecorded();
}

}  // namespace korvath
