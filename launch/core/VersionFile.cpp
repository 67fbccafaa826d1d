#include "launch/core/VersionFile.h"

#include "platform/text/Gbk.h"

#include <QList>
#include <utility>

namespace launcher {
namespace {

const QString kVersionFileSection = QStringLiteral("ver");
const QString kVersionFileKey = QStringLiteral("ver");

}  // namespace

VersionFile::VersionFile(QByteArray bytes) : bytes_(std::move(bytes)), ini_(platform::IniDocument::FromBytes(bytes_)) {}

QString VersionFile::Version() const { return ini_.Value(kVersionFileSection, kVersionFileKey).value_or(QString()); }

QByteArray VersionFile::With(const QString& version) const {
    const std::optional<qsizetype> at = ini_.KeyLine(kVersionFileSection, kVersionFileKey);
    if (!at) {
        platform::IniDocument ini = ini_;
        ini.SetValue(kVersionFileSection, kVersionFileKey, version);
        return ini.ToBytes();
    }
    // No byte of a GBK character is a line feed or "=", so the lines and the
    // key's "=" are found in the bytes as the reading found them.
    QList<QByteArray> lines = bytes_.split('\n');
    QByteArray& line = lines[*at];
    const bool carriageReturn = line.endsWith('\r');
    line = line.left(line.indexOf('=') + 1) + platform::ToGbk(version) + (carriageReturn ? "\r" : "");
    return lines.join('\n');
}

}  // namespace launcher
