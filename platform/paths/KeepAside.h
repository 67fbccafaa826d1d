#pragma once

#include <QString>

namespace platform {

// Where a file of ours that cannot be used went, or why it could not go.
struct KeptAside {
    QString path;   // the dated name it now has; empty when it stayed
    QString error;  // why it stayed

    bool ok() const { return !path.isEmpty(); }
};

// Moves `file` whole to "<file>.unreadable-<yyyyMMdd>-<HHmmss>" beside it
// (with "-<n>" added when that name is taken), by the program's wall clock.
// The file is renamed, never copied, and no existing file is replaced: what
// the user had stays there for him to look at, byte for byte.
KeptAside KeepAside(const QString& file);

}  // namespace platform
