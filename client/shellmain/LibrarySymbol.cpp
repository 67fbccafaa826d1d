#include "client/shellmain/LibrarySymbol.h"

#include <dlfcn.h>

namespace korvath {

void* LibrarySymbol(void* handle, const char* name, const QString& fileName, QString& lastError) {
    void* function = dlsym(handle, name);
    if (function) {
        lastError.clear();
    } else {
        lastError = QStringLiteral("%1: not in %2").arg(QLatin1String(name), fileName);
    }
    return function;
}

}  // namespace korvath
