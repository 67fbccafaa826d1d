#include "client/game/start/War3Names.h"

#include "platform/paths/DiskPath.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>

namespace korvath::war3names {
namespace {

// Names tried: the suffix alone, then numbered.
constexpr int kNamesTried = 16;

// Something answers a look-up of `path`. Asked only where the folder lists a
// name that differs from it only in letter case: a disk that keeps letter
// case finds nothing then, and one that ignores case finds that entry.
bool LookupFinds(const QString& path) {
    struct stat found {};
    return lstat(QFile::encodeName(platform::DiskPath(path)).constData(), &found) == 0;
}

}  // namespace

QString Clean(const QString& path) { return QDir::cleanPath(path); }

QString FolderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

QString ListedFolder(const QString& path) { return platform::ResolvePath(QFileInfo(path).path()); }

bool Present(const QString& path) {
    const QString dir = ListedFolder(path);
    const QString name = QFileInfo(path).fileName();
    const QStringList spellings = platform::FolderListings::Spellings(dir, name);
    if (spellings.contains(name)) return true;
    return !spellings.isEmpty() && LookupFinds(dir + QLatin1Char('/') + name);
}

QString StoredPathOf(const QString& path) {
    const QString dir = ListedFolder(path);
    const QString name = QFileInfo(path).fileName();
    const QStringList spellings = platform::FolderListings::Spellings(dir, name);
    if (spellings.isEmpty()) return QString();
    if (spellings.contains(name)) return dir + QLatin1Char('/') + name;
    return dir + QLatin1Char('/') + *std::min_element(spellings.begin(), spellings.end());
}

QString Located(const QString& path) {
    const QString stored = StoredPathOf(path);
    if (!stored.isEmpty()) return stored;
    return ListedFolder(path) + QLatin1Char('/') + QFileInfo(path).fileName();
}

void Made(const QString& path) { platform::FolderListings::Added(ListedFolder(path), QFileInfo(path).fileName()); }

void Gone(const QString& path) { platform::FolderListings::Removed(ListedFolder(path), QFileInfo(path).fileName()); }

QString FreeName(const QString& target, const QString& suffix, const QString& after) {
    const QString first = target + suffix;
    bool passed = after.isEmpty();
    for (int n = 1; n <= kNamesTried; ++n) {
        const QString name = n == 1 ? first : first + QLatin1Char('-') + QString::number(n);
        if (passed && !Present(name)) return name;
        passed = passed || name == after;
    }
    return QString();
}

}  // namespace korvath::war3names
