#include "launch/core/UpdateFiles.h"

#include "launch/disk/DiskCalls.h"
#include "platform/events/DoEvents.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/GroupAccess.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace launcher {
namespace {

QString Found(const QString& path, const QString& name) {
    const QStringList files = QDir(platform::ResolvePath(path)).entryList(QDir::Files);
    for (const QString& file : files) {
        if (file.compare(name, Qt::CaseInsensitive) == 0) return file;
    }
    return {};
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
    QFile file(folder + QLatin1Char('/') + fileName);
    if (!QFileInfo::exists(file.fileName()) && file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        platform::GiveFolderGroupAccess(file.handle(), folder);
    }
}

bool PathExists(const QString& path, const QString& name) { return !Found(path, name).isEmpty(); }

QString FileIn(const QString& path, const QString& name) {
    const QString found = Found(path, name);
    return platform::ResolvePath(path) + QLatin1Char('/') + (found.isEmpty() ? name : found);
}

}  // namespace launcher
