/*
 * Installs a process filter that hides a War3.exe whose canonical program path lies outside the
 * folder.
 */
#include "testkit/war3/War3Scope.h"

#include "platform/process/ProcessList.h"

#include <QFileInfo>

namespace testkit {

void SeeOnlyTheWar3sUnder(const QString& folder) {
    // The slash keeps /tmp/ab out when the folder is /tmp/a.
    const QString inside = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    platform::SetProcessScope([inside](const platform::ProcessEntry& entry) {
        return entry.name.compare(QLatin1String("War3.exe"), Qt::CaseInsensitive) != 0 ||
               QFileInfo(entry.program).canonicalFilePath().startsWith(inside);
    });
}

}  // namespace testkit
