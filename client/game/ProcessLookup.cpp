#include "client/game/ProcessLookup.h"

#include <QDir>
#include <QFile>

namespace korvath {
namespace {

QString& ProcessFolder() {
    static QString folder;
    return folder;
}

QString Root() { return ProcessFolder().isEmpty() ? QStringLiteral("/proc") : ProcessFolder(); }

QByteArray ReadSmall(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(4096);
}

// The state letter of /proc/<pid>/stat comes after the name in parentheses,
// which may itself hold blanks and parentheses.
bool IsZombie(const QString& pidFolder) {
    const QByteArray stat = ReadSmall(pidFolder + QStringLiteral("/stat"));
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

QString ProgramName(const QString& pidFolder) {
    const QByteArray cmdline = ReadSmall(pidFolder + QStringLiteral("/cmdline"));
    const QByteArray first = cmdline.left(cmdline.indexOf('\0'));
    if (!first.isEmpty()) {
        const QString path = QString::fromLocal8Bit(first);
        return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    }
    return QString::fromLocal8Bit(ReadSmall(pidFolder + QStringLiteral("/comm"))).trimmed();
}

bool IsPid(const QString& name) {
    if (name.isEmpty()) return false;
    for (const QChar c : name) {
        if (!c.isDigit()) return false;
    }
    return true;
}

}  // namespace

QStringList RunningProgramNames() {
    QStringList names;
    const QDir root(Root());
    for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!IsPid(entry)) continue;
        const QString folder = root.filePath(entry);
        if (IsZombie(folder)) continue;
        const QString name = ProgramName(folder);
        if (!name.isEmpty()) names << name;
    }
    return names;
}

bool LoadObjectByName(const QString& exeName) {
    if (exeName.isEmpty()) return false;
    const QDir root(Root());
    for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!IsPid(entry)) continue;
        const QString folder = root.filePath(entry);
        if (ProgramName(folder).compare(exeName, Qt::CaseInsensitive) == 0 && !IsZombie(folder)) return true;
    }
    return false;
}

void SetProcessFolder(const QString& folder) { ProcessFolder() = folder; }

}  // namespace korvath
