#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace launcher {

// MD5 of the first `count` bytes of `bytes` as 32 lower-case hexadecimal digits.
QString MD5OfBytes(qint64 count, const QByteArray& bytes);

// MD5 of the whole content of the regular file at `path`; a file that is
// missing from a folder that is there holds nothing and has the MD5 of empty
// input. None when something at the name cannot be read whole (not a regular
// file, a link of another account, an open or a read that fails) or its
// folder is not there, with the errno value in `error`: a file not read has
// no digest, and so matches none, not even that of empty input.
std::optional<QString> MD5OfFile(const QString& path, int* error = nullptr);

// True when the file at `path` could be read and its MD5 is `md5`.
bool HasMD5(const QString& path, const QString& md5);

}  // namespace launcher
