#pragma once

#include <QString>

namespace korvath {

// The game program a configured path names, as it is on disk: each part of
// the path matched without regard to letter case, as the platform the paths
// come from finds files ("war3.exe" names "War3.exe"). "" when no file is
// there. The path check, the game start and the War3 folder swap all take
// the configured program this way, so that what one finds the others find.
QString GameProgramFile(const QString& configuredPath);

}  // namespace korvath
