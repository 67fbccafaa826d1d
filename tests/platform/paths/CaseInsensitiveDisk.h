#pragma once

#include "platform/paths/DiskPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <memory>
#include <utility>

#include <sys/stat.h>

namespace platform::test {

// While it lives, the program's file steps find the names below `root` as a
// disk that ignores letter case (exFAT, FAT) finds them: a component that
// does not exist as written opens the entry of its folder that differs only
// in case, so "war3.exe" opens "War3.exe", a copy to "a.KORVATH-TMP" meets
// "a.korvath-tmp", and a new name that differs only in case from an entry
// is that entry. The folder listings show the names as stored.
//
// With Memory::RenamedNames it plays such a disk through FUSE (exfat-fuse),
// whose kernel keeps a name it looked up: a look-up of "War3.exe" that found
// the file stored as "war3.exe" still finds that file after it was renamed
// ("war3.exe.bak"), as long as no entry of the folder has the name in any
// case; the name as stored moves with the rename. A step that makes a name
// (NewNamePath: an exclusive create, the new name of a rename or a link) asks
// the disk itself, and the name is forgotten. A real kernel forgets after
// about a second; this one remembers while the file lives on in that folder.
class CaseInsensitiveDisk {
public:
    enum class Memory { None, RenamedNames };

    explicit CaseInsensitiveDisk(const QString& root, Memory memory = Memory::None) {
        const QString top = QDir::cleanPath(root) + QLatin1Char('/');
        if (memory == Memory::None) {
            SetDiskLookup([top](const QString& path) { return Lookup(top, path); });
            return;
        }
        auto remembered = std::make_shared<QHash<QString, FileId>>();
        SetDiskLookup([top, remembered](const QString& path) { return Remembering(top, path, *remembered); },
                      [top, remembered](const QString& path) {
                          remembered->remove(QDir::cleanPath(path));
                          return Lookup(top, path);
                      });
    }
    ~CaseInsensitiveDisk() { SetDiskLookup(nullptr); }
    CaseInsensitiveDisk(const CaseInsensitiveDisk&) = delete;
    CaseInsensitiveDisk& operator=(const CaseInsensitiveDisk&) = delete;

    // `path` as such a disk below `top` would open it.
    static QString Lookup(const QString& top, const QString& path) {
        const QString clean = QDir::cleanPath(path);
        if (!clean.startsWith(top)) return path;
        QString current = top.chopped(1);
        const QStringList parts = clean.mid(top.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QString part = parts.at(i);
            const QFileInfo asWritten(current + QLatin1Char('/') + part);
            if (!asWritten.exists() && !asWritten.isSymLink()) {
                const QStringList entries =
                    QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                for (const QString& entry : entries) {
                    if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                        part = entry;
                        break;
                    }
                }
            }
            current += QLatin1Char('/') + part;
        }
        return path.endsWith(QLatin1Char('/')) ? current + QLatin1Char('/') : current;
    }

private:
    using FileId = std::pair<dev_t, ino_t>;

    static bool Identify(const QString& path, FileId& id) {
        struct stat found {};
        if (lstat(QFile::encodeName(path).constData(), &found) != 0) return false;
        id = {found.st_dev, found.st_ino};
        return true;
    }

    static QString Remembering(const QString& top, const QString& path, QHash<QString, FileId>& remembered) {
        const QString clean = QDir::cleanPath(path);
        const QString found = Lookup(top, path);
        FileId id;
        if (Identify(found, id)) {
            if (QFileInfo(found).fileName() != QFileInfo(clean).fileName()) {
                remembered.insert(clean, id);
            } else {
                remembered.remove(clean);
            }
            return found;
        }
        const auto kept = remembered.constFind(clean);
        if (kept == remembered.cend()) return found;
        const QDir folder(QFileInfo(found).path());
        for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (Identify(folder.filePath(entry), id) && id == *kept) return folder.filePath(entry);
        }
        remembered.remove(clean);
        return found;
    }
};

}  // namespace platform::test
