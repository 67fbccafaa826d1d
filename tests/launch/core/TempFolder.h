#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace launcher::test {

// A temporary folder that tests fill and read by paths relative to it.
class TempFolder {
public:
    TempFolder() = default;
    // Named `templatePath` followed by six random characters.
    explicit TempFolder(const QString& templatePath) : dir_(templatePath + QStringLiteral("XXXXXX")) {}

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

    QString Path(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }
    // Writes `bytes` as the file, making its folders.
    void Write(const QString& relative, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write(bytes);
    }
    // The file's bytes, or "<missing>".
    QByteArray Read(const QString& relative) const {
        QFile file(Path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Every entry below the folder, sorted, a file with its bytes:
    // "sub/name=<hex>", a folder as "sub/".
    QStringList Contents() const {
        QStringList entries;
        QDirIterator it(path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = QDir(path()).relativeFilePath(it.next());
            entries << (it.fileInfo().isDir() ? relative + QLatin1Char('/')
                                              : relative + QLatin1Char('=') + QString::fromLatin1(Read(relative).toHex()));
        }
        entries.sort();
        return entries;
    }

private:
    QTemporaryDir dir_;
};

}  // namespace launcher::test
