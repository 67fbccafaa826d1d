#include "platform/paths/StaleSaveCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

void RemoveStaleSaveCopies(const QString& file) {
    const QFileInfo info(file);
    const QRegularExpression copy(QStringLiteral("^") + QRegularExpression::escape(info.fileName()) +
                                  QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDir folder = info.dir();
    for (const QString& name : folder.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
        if (copy.match(name).hasMatch()) QFile::remove(folder.filePath(name));
    }
}

}  // namespace platform
