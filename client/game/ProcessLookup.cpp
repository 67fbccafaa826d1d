#include "client/game/ProcessLookup.h"

#include "platform/process/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace korvath {
namespace {

// Every process of the process folder, whatever list a test installed for
// the window helpers.
template <typename Visit>
void EachProcess(Visit visit) {
    for (const platform::ProcessFolderEntry& folder : platform::ListProcessFolders()) {
        platform::ProcessEntry entry;
        if (platform::ReadProcess(folder.pid, entry) && !entry.zombie && visit(entry)) return;
    }
}

// The folder a process runs its program from: the folder of an absolute
// first argument, or of a relative one in its working folder; empty when it
// cannot be told.
QString ProgramFolderOf(const platform::ProcessEntry& entry) {
    const QString program = entry.program;
    if (program.startsWith(QLatin1Char('/'))) return QFileInfo(program).absolutePath();
    if (program.isEmpty() || program.contains(QLatin1Char('\\')) || program.contains(QLatin1Char(':'))) return QString();
    const QString cwd = platform::ProcessFolder() + QStringLiteral("/%1/cwd").arg(entry.pid);
    char target[4096];
    const ssize_t size = readlink(QFile::encodeName(cwd).constData(), target, sizeof target);
    if (size <= 0 || static_cast<size_t>(size) == sizeof target) return QString();
    return QFileInfo(QFile::decodeName(QByteArray(target, size)) + QLatin1Char('/') + program).absolutePath();
}

bool SameFolder(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    if (stat(QFile::encodeName(a).constData(), &first) == 0 && stat(QFile::encodeName(b).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

}  // namespace

QStringList RunningProgramNames() {
    QStringList names;
    EachProcess([&names](const platform::ProcessEntry& entry) {
        if (!entry.name.isEmpty()) names << entry.name;
        return false;
    });
    return names;
}

bool LoadObjectByName(const QString& exeName) {
    if (exeName.isEmpty()) return false;
    bool found = false;
    EachProcess([&](const platform::ProcessEntry& entry) {
        found = entry.name.compare(exeName, Qt::CaseInsensitive) == 0;
        return found;
    });
    return found;
}

bool ProgramRunsFrom(const QString& exeName, const QString& folder) {
    if (exeName.isEmpty()) return false;
    bool found = false;
    EachProcess([&](const platform::ProcessEntry& entry) {
        if (entry.name.compare(exeName, Qt::CaseInsensitive) != 0) return false;
        const QString from = ProgramFolderOf(entry);
        found = from.isEmpty() || SameFolder(from, folder);
        return found;
    });
    return found;
}

void SetProcessFolder(const QString& folder) { platform::SetProcessFolder(folder); }

}  // namespace korvath
