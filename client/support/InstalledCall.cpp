#include "client/support/InstalledCall.h"

#include "client/support/ErrorLog.h"

namespace korvath {

void LogNoWindowAnswers(const QString& what) { WriteLog(QStringLiteral("no window answers \"%1\"").arg(what)); }

}  // namespace korvath
