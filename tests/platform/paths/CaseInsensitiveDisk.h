#pragma once

#include "platform/paths/DiskPath.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace platform::test {

// While it lives, the program's file steps find the names below `root` as a
// disk that ignores letter case (exFAT, FAT) finds them: a component that
// does not exist as written opens the entry of its folder that differs only
// in case, so "war3.exe" opens "War3.exe", a copy to "a.KORVATH-TMP" meets
// "a.korvath-tmp", and a new name that differs only in case from an entry
// is that entry. The folder listings show the names as stored.
class CaseInsensitiveDisk {
public:
    explicit CaseInsensitiveDisk(const QString& root) {
        const QString top = QDir::cleanPath(root) + QLatin1Char('/');
        SetDiskLookup([top](const QString& path) { return Lookup(top, path); });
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
};

}  // namespace platform::test
