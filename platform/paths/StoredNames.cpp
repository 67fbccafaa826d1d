#include "platform/paths/StoredNames.h"

#include "platform/paths/DiskPath.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform {
namespace {

QStringList Listing(const QString& dir) {
    return QDir(DiskPath(dir)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                         QDir::Name);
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
    const QStringList entries = Listing(dir);
    if (entries.contains(name)) return dir + QLatin1Char('/') + name;
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir + QLatin1Char('/') + entry;
    }
    return QString();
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
