#include "client/catalog/GameFolders.h"

#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QStringList>

namespace korvath {

GameFolders::GameFolders() {
    const QStringList entries =
        QDir(platform::ProgramFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.size() < 2 || (entry.front() != QLatin1Char('g') && entry.front() != QLatin1Char('G'))) continue;
        // The id's own decimal form only, as "g" followed by the id names the folder: not "g007", not "g+7".
        const QStringView digits = QStringView(entry).mid(1);
        bool ok = false;
        const int32_t id = digits.toInt(&ok);
        if (ok && digits == QString::number(id)) ids_.insert(id);
    }
}

}  // namespace korvath
