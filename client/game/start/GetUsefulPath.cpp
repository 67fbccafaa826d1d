#include "client/game/start/GetUsefulPath.h"

#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace korvath {
namespace {

bool InTrash(const QString& lowerPath) {
    static const QRegularExpression recycled(QStringLiteral("^.*:\\\\recycled.*$"));
    return recycled.match(lowerPath).hasMatch() || lowerPath.contains(QStringLiteral("/.local/share/trash/"));
}

bool IsOwnCopy(const QString& path) {
    const QString folder = platform::ProgramFolder();
    return path == folder + QStringLiteral("\\war3files\\war3.exe") ||
           path == folder + QStringLiteral("/war3files/war3.exe");
}

bool HasMpqBeside(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString folder = cut < 0 ? platform::ProgramFolder() : path.left(cut + 1);
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.compare(QStringLiteral("war3.mpq"), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace

QString GetUsefulPath(const QString& path, const QString& exeName) {
    if (exeName.compare(QStringLiteral("war3.exe"), Qt::CaseInsensitive) != 0) return path;
    if (InTrash(path.toLower()) || IsOwnCopy(path) || !HasMpqBeside(path)) return QString();
    return path;
}

}  // namespace korvath
