#pragma once

#include <QString>

namespace platform {

// A file written whole goes first to "<file>.XXXXXX" (six letters or digits)
// and is renamed over the file; a program killed in between leaves that copy.
// Removes such copies of `file` and nothing else. Only while no other
// process writes the file (at start, or under the file's lock).
void RemoveStaleSaveCopies(const QString& file);

}  // namespace platform
