#include "platform/paths/KeepAside.h"

#include "platform/clock/Clock.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace platform {

KeptAside KeepAside(const QString& file) {
    const QString stamp = Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QByteArray from = QFile::encodeName(file);
    constexpr int kNames = 100;
    for (int n = 0; n < kNames; ++n) {
        const QString aside = file + QStringLiteral(".unreadable-") + stamp + (n ? QStringLiteral("-%1").arg(n) : QString());
        const QByteArray to = QFile::encodeName(aside);
        if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return {aside, {}};
        if (errno != EEXIST) return {{}, QString::fromLocal8Bit(std::strerror(errno))};
    }
    return {{}, QStringLiteral("%1 dated names beside it are taken").arg(kNames)};
}

}  // namespace platform
