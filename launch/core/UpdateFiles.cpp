#include "launch/core/UpdateFiles.h"

#include "launch/disk/DiskCalls.h"
#include "platform/events/DoEvents.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace launcher {
namespace {

// A plain file: not a folder, a pipe or a device, nor a hidden one.
bool PlainFile(const QString& folder, const QString& name) {
    return !name.startsWith(QLatin1Char('.')) && QFileInfo(folder + QLatin1Char('/') + name).isFile();
}

// The plain file of `path` named `name` in any letter case, as the folder
// lists it: that name where the folder lists it so, else the first in the
// order of code units. A folder this account cannot list (one it may only
// enter) is asked for the name as it is spelled.
QString Found(const QString& path, const QString& name) {
    const QString folder = platform::ResolvePath(path);
    QList<QByteArray> names;
    if (Disk().listFolder(QFile::encodeName(folder).constData(), &names) != 0) {
        return PlainFile(folder, name) ? name : QString();
    }
    QString found;
    for (const QByteArray& listed : names) {
        const QString entry = QFile::decodeName(listed);
        if (entry.compare(name, Qt::CaseInsensitive) != 0 || !PlainFile(folder, entry)) continue;
        if (entry == name) return entry;
        if (found.isEmpty() || entry < found) found = entry;
    }
    return found;
}

}  // namespace

void MakePathFolders(const QString& path, const QString& fileName) {
    const QString folder = platform::ResolvePath(path);
    QString current = folder.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString parent = current.size() > 1 ? current.chopped(1) : current;
        current += part + QLatin1Char('/');
        if (!QFileInfo::exists(current) && MakeFolder(current)) platform::FolderListings::Added(parent, part);
        platform::DoEvents();
    }
    if (fileName.isEmpty() || PathExists(folder, fileName)) return;
    // Whatever has the name already is left as it is.
    const int made = CreateNewFile(folder + QLatin1Char('/') + fileName);
    if (made >= 0) ::close(made);
}

bool PathExists(const QString& path, const QString& name) { return !Found(path, name).isEmpty(); }

QString FileIn(const QString& path, const QString& name) {
    const QString found = Found(path, name);
    return platform::ResolvePath(path) + QLatin1Char('/') + (found.isEmpty() ? name : found);
}

}  // namespace launcher
