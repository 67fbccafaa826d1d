#pragma once

#include <QString>

namespace korvath {

// Looks `name` up in the loaded library `handle` (named `fileName` in the
// message); clears `lastError` on success and says what is missing otherwise.
void* LibrarySymbol(void* handle, const char* name, const QString& fileName, QString& lastError);

}  // namespace korvath
