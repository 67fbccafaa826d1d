#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace launcher {

// Small files of the updater's own state, read so that nothing can hold the
// updater up: only a regular file is read, never through a symbolic link,
// and a pipe or device in the file's place is never waited on.

// The bytes of `path` when it is a regular file of at most `limit` bytes.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 limit);

// True when something other than a regular file has the name `path` (a
// folder, a link, a pipe): what the updater did not make and leaves alone.
bool HoldsOtherThanFile(const QString& path);

}  // namespace launcher
