#pragma once

#include <QString>

namespace korvath {

// `path` when it is an acceptable place of the program `exeName`, else "".
// Any program but war3.exe (any letter case) is accepted anywhere. A War3 is
// refused in a recycle or trash folder, as the client's own copy under the
// program folder, and beside no "WAR3.MPQ" (any letter case).
QString GetUsefulPath(const QString& path, const QString& exeName);

}  // namespace korvath
