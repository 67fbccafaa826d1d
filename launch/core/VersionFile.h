#pragma once

#include "platform/ini/IniDocument.h"

#include <QByteArray>
#include <QString>

namespace launcher {

// "ver.ini" as a release finds it, read once: the version it holds, and its
// bytes once another version is recorded in them.
class VersionFile {
public:
    explicit VersionFile(QByteArray bytes);

    // Key "ver" of section "ver"; empty without one.
    QString Version() const;
    // The file with `version` recorded: the value of the key where a read
    // finds it is replaced, and every other byte stays as it was, line ends
    // included, so that the file changes in length only by what the version
    // does. A file without the key gets it as any INI file gets a key.
    QByteArray With(const QString& version) const;

private:
    QByteArray bytes_;
    platform::IniDocument ini_;
};

}  // namespace launcher
