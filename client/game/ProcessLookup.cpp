#include "client/game/ProcessLookup.h"

#include "client/game/ProcessFiles.h"

#include <QDir>

namespace korvath {

QStringList RunningProgramNames() {
    QStringList names;
    const QDir root(ProcessRoot());
    for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!IsPidName(entry.toLatin1().constData())) continue;
        const QString folder = root.filePath(entry);
        if (IsZombie(folder)) continue;
        const QString name = ProgramName(folder);
        if (!name.isEmpty()) names << name;
    }
    return names;
}

bool LoadObjectByName(const QString& exeName) {
    if (exeName.isEmpty()) return false;
    const QDir root(ProcessRoot());
    for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!IsPidName(entry.toLatin1().constData())) continue;
        const QString folder = root.filePath(entry);
        if (ProgramName(folder).compare(exeName, Qt::CaseInsensitive) == 0 && !IsZombie(folder)) return true;
    }
    return false;
}

void SetProcessFolder(const QString& folder) { SetProcessRoot(folder); }

}  // namespace korvath
