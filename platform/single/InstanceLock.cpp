#include "platform/single/InstanceLock.h"

#include "platform/paths/ProgramPaths.h"

namespace platform {

InstanceLock::InstanceLock(const QString& programName)
    : lock_(UserDataFolder() + QLatin1Char('/') + programName + QStringLiteral(".lock")) {}

}  // namespace platform
