#pragma once

#include <QString>
#include <cstdint>

namespace launcher {

// The version a package file name carries in its last four "_"-separated
// parts ("p_1_0_2_6" gives 1000206): a × 1000000 + b × 10000 + c × 100 + d of
// their leading numbers, rounded; 0 for fewer than four parts, an empty text
// or a value out of range.
int32_t VersionNumber(const QString& text);

// True when `name` has the form the update service gives its packages and
// the updater keeps them under: a stem of ASCII letters and digits, four
// "_"-separated version numbers and ".exe", in that letter case
// ("p_1_0_2_6.exe", "patch_2_1_0_15.exe").
bool IsPackageName(const QString& name);

// Deletes the packages of the patch folder whose version is below the one
// just released (`packageVersion`) or the installed one (`localVersion`,
// dotted): regular files named as packages only (IsPackageName), each said
// in the log; whatever else the folder holds is the user's and stays. A patch
// folder that is the user's own symbolic link is cleaned where it leads; one
// that another account made is not looked into.
void CleanPatchFolder(const QString& packageVersion, const QString& localVersion);

}  // namespace launcher
