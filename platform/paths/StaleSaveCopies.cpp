#include "platform/paths/StaleSaveCopies.h"

#include "platform/paths/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

void RemoveStaleSaveCopies(const QString& file) {
    const QFileInfo info(WholeFile::WrittenFile(file));
    const QDir folder = info.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (WholeFile::IsTemporaryOf(name, info.fileName())) WholeFile::RemoveUnheld(folder.filePath(name));
    }
}

}  // namespace platform
