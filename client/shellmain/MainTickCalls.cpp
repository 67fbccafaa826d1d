#include "client/shellmain/MainTickCalls.h"

#include "client/support/InstalledCall.h"

#include <QSet>

namespace korvath {

MainTickCalls& MainTickWindows() {
    static MainTickCalls calls;
    return calls;
}

void InstallMainTickCalls(MainTickCalls calls) { MainTickWindows() = std::move(calls); }

void LogMissingTickCall(const char* what) {
    // Once a name: the ticks ask many times a second.
    static QSet<QString> logged;
    const QString name = QLatin1String(what);
    if (logged.contains(name)) return;
    logged.insert(name);
    LogNoWindowAnswers(name);
}

}  // namespace korvath
