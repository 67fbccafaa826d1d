#include "client/support/FileHelpers.h"

#include "client/support/ErrorLog.h"
#include "platform/events/DoEvents.h"
#include "platform/paths/GroupAccess.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace korvath {
namespace {

// The error numbers of the file routines, as the log lines carry them.
constexpr int kPathNotFound = 76;
constexpr int kPathFileAccessError = 75;

// The name of the first ordinary file that `path` matches, or "".
QString FirstMatchingFile(const QString& path) {
    const QString resolved = platform::ResolvePath(path);
    const QFileInfo info(resolved);
    const QString pattern = info.fileName();
    if (!pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?'))) {
        return info.isFile() ? info.fileName() : QString();
    }
    const QDir dir = info.dir();
    if (!dir.exists()) {
        LogError(QStringLiteral("Is_File_Exist  mod_function"), kPathNotFound, QStringLiteral("Path not found"));
        return {};
    }
    const QStringList entries = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        if (QDir::match(pattern, entry)) return entry;
    }
    return {};
}

}  // namespace

void CreateFileIfNotExist(const QString& folder, const QString& file) {
    const QStringList parts = folder.split(QLatin1Char('\\'));
    QString built = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        built += QLatin1Char('\\') + parts.at(i);
        const QString resolved = platform::ResolvePath(built);
        if (!QFileInfo::exists(resolved) && !platform::MakeSharedFolder(resolved)) {
            LogError(QStringLiteral("CreateFileIfNotExist  mod_function"), kPathNotFound,
                     QStringLiteral("Path not found: ") + built);
        }
        platform::DoEvents();
    }
    if (file.isEmpty()) return;
    const QString full = folder + QLatin1Char('\\') + file;
    if (Is_File_Exist(full, file)) return;
    // Opened as the programs open their own files, never through another
    // account's link; nothing is written.
    const int created = platform::OpenToAppend(platform::ResolvePath(full), 0666);
    if (created < 0) {
        LogError(QStringLiteral("CreateFileIfNotExist  mod_function"), kPathFileAccessError,
                 QStringLiteral("Path/File access error: ") + full);
        return;
    }
    ::close(created);
}

bool Is_File_Exist(const QString& path, const QString& name) {
    if (name.isEmpty()) return true;
    return FirstMatchingFile(path).toLower() == name.toLower();
}

}  // namespace korvath
