#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// True when `folder` or any folder below it holds a file named exactly
// `name` (letter case counting) whose length is exactly `size`. A folder's
// files come before its sub-folders, and one sub-folder's whole tree before
// the next. A folder that cannot be opened ends the search with True, so a
// check that cannot look never blocks the user; a symbolic link to a folder
// is not followed.
bool Is_Map_Exist(const QString& folder, const QString& name, int32_t size);

}  // namespace korvath
