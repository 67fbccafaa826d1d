#pragma once

#include <QString>

namespace launcher {

// Deletes the packages the updater stored in the patch folder (noted when
// it stored them, StoredPackages, or `offered`, the one the service named in
// this run) whose version (UpdateVersion::FromPackageName) is below the one
// just released (`packageVersion`) or the installed one (`localVersion`),
// compared as numbers: regular files of this account's only, of a noted
// package only the very file it was stored in (IsStoredPackage), each said in
// the log; whatever else the folder holds stays, and a name that carries no
// version is never older. A patch folder that is the user's own symbolic
// link is cleaned where it leads; one that another account made is not
// looked into.
void CleanPatchFolder(const QString& packageVersion, const QString& localVersion, const QString& offered);

}  // namespace launcher
