#include "client/game/start/GameProgramFile.h"

#include "platform/paths/ProgramPaths.h"

#include <QFileInfo>

namespace korvath {

QString GameProgramFile(const QString& configuredPath) {
    if (configuredPath.isEmpty()) return QString();
    const QString onDisk = platform::ResolvePath(configuredPath);
    return QFileInfo(onDisk).isFile() ? onDisk : QString();
}

}  // namespace korvath
