#include "platform/paths/StaleSaveCopies.h"

#include "platform/paths/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

void RemoveCopies(const QString& file, WholeFile::Whose whose) {
    const QFileInfo info(WholeFile::WrittenFile(file));
    const QDir folder = info.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (WholeFile::IsTemporaryOf(name, info.fileName())) WholeFile::RemoveUnheld(folder.filePath(name), whose);
    }
}

}  // namespace

void RemoveStaleSaveCopies(const QString& file) { RemoveCopies(file, WholeFile::Whose::Any); }

void RemoveOwnStaleSaveCopies(const QString& file) { RemoveCopies(file, WholeFile::Whose::ThisAccounts); }

}  // namespace platform
