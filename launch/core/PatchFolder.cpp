#include "launch/core/PatchFolder.h"

#include "client/support/NumberText.h"
#include "launch/core/StoredPackages.h"
#include "launch/core/UpdateLog.h"
#include "launch/disk/DiskCalls.h"
#include "launch/disk/OwnRecord.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/userdata/LinkRule.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <array>
#include <limits>
#include <sys/stat.h>

namespace launcher {

int32_t VersionNumber(const QString& text) {
    if (text.isEmpty()) return 0;
    const QStringList parts = text.split(QLatin1Char('_'));
    if (parts.size() < 4) return 0;
    constexpr std::array<double, 4> kWeights{1000000.0, 10000.0, 100.0, 1.0};
    const qsizetype first = parts.size() - 4;
    double value = 0;
    for (qsizetype i = 0; i < 4; ++i) value += kWeights[i] * korvath::LeadingNumber(parts.at(first + i));
    return korvath::RoundToFit<int32_t>(value).value_or(0);
}

std::optional<int32_t> PackageVersionNumber(const QString& name) {
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() != 2) return std::nullopt;
    const QStringList numbers = parts.first().split(QLatin1Char('_'));
    if (numbers.size() < 4) return std::nullopt;
    constexpr std::array<qint64, 4> kWeights{1000000, 10000, 100, 1};
    qint64 value = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        const QString& number = numbers.at(numbers.size() - 4 + i);
        if (number.isEmpty() || number.size() > 9) return std::nullopt;
        for (const QChar c : number) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        }
        value += kWeights[size_t(i)] * number.toLongLong();
        if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

void CleanPatchFolder(const QString& packageVersion, const QString& localVersion, const QString& offered) {
    const QString where = QStringLiteral("CleanPatchFolder");
    const QString given = platform::ResolvePath(platform::ProgramFolder() + QStringLiteral("/patch"));
    const platform::userdata::LinkEnd end = platform::userdata::FollowOwnLinks(QFile::encodeName(given).toStdString());
    if (!end.Followed()) {
        UpdateLog(where, QStringLiteral("%1 is not looked into: %2").arg(given, QString::fromLocal8Bit(end.refused.c_str())));
        return;
    }
    const QDir folder(QFile::decodeName(QByteArray::fromStdString(end.path)));
    if (!folder.exists()) return;
    const int32_t limitA = VersionNumber(packageVersion);
    QString local = localVersion;
    const int32_t limitB = VersionNumber(local.replace(QLatin1Char('.'), QLatin1Char('_')));
    const QStringList stored = StoredPackages(folder.path());
    QStringList candidates = stored;
    if (!offered.isEmpty() && !candidates.contains(offered)) candidates << offered;
    QStringList kept;
    for (const QString& name : candidates) {
        const QString path = folder.filePath(name);
        // A name of the note that is gone needs no noting any more.
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) continue;
        const std::optional<int32_t> version = PackageVersionNumber(name);
        if (!version || (*version >= limitA && *version >= limitB)) {
            if (stored.contains(name)) kept << name;
            continue;
        }
        // A file of this account's, not what a link there leads to.
        if (!IsOwnRegularFile(path)) {
            UpdateLog(where, QStringLiteral("kept %1, the package of an older version: it is no regular file of this "
                                            "account's")
                                 .arg(path));
            if (stored.contains(name)) kept << name;
            continue;
        }
        // The very file stored there: one put at its name since is not the
        // package, which is gone, and no longer noted.
        if (stored.contains(name) && !IsStoredPackage(folder.path(), name)) {
            UpdateLog(where, QStringLiteral("kept %1: it is not the file the package was stored in").arg(path));
            continue;
        }
        QString reason;
        if (RemoveFile(path, &reason)) {
            UpdateLog(where, QStringLiteral("deleted %1: the package of an older version").arg(path));
        } else {
            UpdateLog(where, QStringLiteral("cannot delete %1, the package of an older version: %2").arg(path, reason));
            if (stored.contains(name)) kept << name;
        }
    }
    QString error;
    if (kept != stored && !KeepStoredPackages(folder.path(), kept, &error)) UpdateLog(where, error);
}

}  // namespace launcher
