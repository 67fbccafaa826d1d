#pragma once

#include <QByteArray>
#include <QString>

namespace launcher {

// MD5 of the first `count` bytes of `bytes` as 32 lower-case hexadecimal digits.
QString MD5OfBytes(qint64 count, const QByteArray& bytes);

// MD5 of a file's content; a missing or unreadable file gives the MD5 of
// empty input.
QString MD5OfFile(const QString& path);

}  // namespace launcher
