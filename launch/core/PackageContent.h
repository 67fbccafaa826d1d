#pragma once

#include "launch/core/PackageTable.h"

#include <QString>

class QFile;

namespace launcher {

class PackageFolder;

// What a package's files need beyond its INI block, checked before anything
// is written: a package that fails here could never be released whole on
// this program folder, at this start or any later one, so it is damaged
// rather than a release that fails halfway.
class PackageContent {
public:
    // Why the package cannot be released, or empty.
    struct Verdict {
        QString refusal;  // for the log: the package is damaged
        int readError = 0;  // the package could not be read (errno)
    };

    // Each file's folder is there, or is made by the package's folder list
    // one level at a time in its order; each FMZ file expands whole from
    // the package's bytes. A name `names` refuses is left to the release,
    // which fails on it as on a file it cannot write.
    static Verdict Check(QFile& package, const PackageTable& table, PackageFolder& names);
};

}  // namespace launcher
