#pragma once

#include <QString>

namespace korvath {

// Creates each level of `folder` below its first part (which is taken as the
// root and never created), then an empty `file` in it unless one exists.
// Parts are separated by "\". An existing file is never truncated. Failures
// are logged and skipped.
void CreateFileIfNotExist(const QString& folder, const QString& file);

// True when the first ordinary file matching `path` (wildcards allowed in its
// last part) has the name `name`, both compared in lower case. An empty name
// is always True; a folder never counts.
bool Is_File_Exist(const QString& path, const QString& name);

}  // namespace korvath
