#include "client/shellmain/SysDir.h"

#include "platform/paths/ProgramPaths.h"

namespace korvath {

QString GetSysDir() {
    QString folder = platform::UserDataFolder();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder;
}

}  // namespace korvath
