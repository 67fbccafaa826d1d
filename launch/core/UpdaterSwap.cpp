#include "launch/core/UpdaterSwap.h"

#include "launch/core/UpdateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace launcher {

QString StagedUpdaterPath(const QString& folder) { return folder + QStringLiteral("/launch.new"); }

bool MoveStagedUpdater(const QString& folder, QString* error) {
    const QString staged = StagedUpdaterPath(folder);
    if (!QFileInfo(staged).isFile()) {
        if (error) *error = QStringLiteral("there is no %1").arg(staged);
        return false;
    }
    // The running updater keeps its own copy open; the new one takes its name.
    const QString updater = FileIn(folder, QStringLiteral("launch"));
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(updater).constData()) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace launcher
