#pragma once

#include <QString>
#include <cstdint>

namespace launcher {

// The version a package file name carries in its last four "_"-separated
// parts ("p_1_0_2_6" gives 1000206): a × 1000000 + b × 10000 + c × 100 + d of
// their leading numbers, rounded; 0 for fewer than four parts, an empty text
// or a value out of range.
int32_t VersionNumber(const QString& text);

// Deletes the package files of the patch folder whose version is below the
// one just released (`packageVersion`) or the installed one (`localVersion`,
// dotted); names that are not of the form "<name>.<extension>" stay.
void CleanPatchFolder(const QString& packageVersion, const QString& localVersion);

}  // namespace launcher
