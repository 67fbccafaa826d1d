#include "platform/paths/StoredNames.h"

#include "platform/paths/DiskPath.h"
#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

namespace platform {
namespace {

// The names of `dir`'s entries as the disk hands them, in no order; nothing is
// looked up for them.
QStringList Listing(const QString& dir) {
    QStringList names;
    DIR* folder = opendir(QFile::encodeName(DiskPath(dir)).constData());
    if (!folder) return names;
    while (const dirent* entry = readdir(folder)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String("..")) names << name;
    }
    closedir(folder);
    return names;
}

// Something answers a look-up of `path`. Asked only where the folder lists a
// name that differs from it only in letter case: a disk that keeps letter
// case finds nothing then (it would have listed the name itself), and one
// that ignores case finds that entry (from memory maybe another file: the
// name is taken all the same).
bool LookupFinds(const QString& path) {
    struct stat found {};
    return lstat(QFile::encodeName(DiskPath(path)).constData(), &found) == 0;
}

}  // namespace

QString StoredPath(const QString& path) {
    const QFileInfo info(path);
    const QString dir = ResolvePath(info.path());
    const QString name = info.fileName();
    QString found;
    for (const QString& entry : Listing(dir)) {
        if (entry == name) return dir + QLatin1Char('/') + name;
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (found.isEmpty() || entry < found)) found = entry;
    }
    return found.isEmpty() ? QString() : dir + QLatin1Char('/') + found;
}

bool NameTaken(const QString& path) {
    const QFileInfo info(path);
    const QString dir = ResolvePath(info.path());
    const QString name = info.fileName();
    for (const QString& entry : Listing(dir)) {
        if (entry == name) return true;
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && LookupFinds(dir + QLatin1Char('/') + name)) return true;
    }
    return false;
}

}  // namespace platform
