#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace launcher {

// The version a package file name carries in its last four "_"-separated
// parts ("p_1_0_2_6" gives 1000206): a × 1000000 + b × 10000 + c × 100 + d of
// their leading numbers, rounded; 0 for fewer than four parts, an empty text
// or a value out of range.
int32_t VersionNumber(const QString& text);

// The version a stored package's name carries, for the clean-up: a name of
// exactly two "."-separated parts whose first ends in four "_"-separated
// numbers of plain digits, whose value (as VersionNumber gives it) fits;
// absent for any other name, which is never older than a version.
std::optional<int32_t> PackageVersionNumber(const QString& name);

// Deletes the packages the updater stored in the patch folder (noted when
// it stored them, StoredPackages, or `offered`, the one the service named in
// this run) whose version is below the one just released (`packageVersion`)
// or the installed one (`localVersion`, dotted): regular files of this
// account's only, of a noted package only the very file it was stored in
// (IsStoredPackage), each said in the log; whatever else the folder holds stays,
// and a name whose number does not fit is never older. A patch folder that
// is the user's own symbolic link is cleaned where it leads; one that another
// account made is not looked into.
void CleanPatchFolder(const QString& packageVersion, const QString& localVersion, const QString& offered);

}  // namespace launcher
