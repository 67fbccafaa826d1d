#include "launch/core/PatchFolder.h"

#include "client/support/NumberText.h"
#include "launch/core/UpdateLog.h"
#include "launch/disk/DiskCalls.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/userdata/LinkRule.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <array>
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

bool IsPackageName(const QString& name) {
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9]+(_[0-9]+){4}\\.exe$"));
    return form.match(name).hasMatch();
}

void CleanPatchFolder(const QString& packageVersion, const QString& localVersion) {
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
    for (const QString& name : folder.entryList(QDir::Files | QDir::NoSymLinks | QDir::System, QDir::Name)) {
        if (!IsPackageName(name)) continue;
        const int32_t version = VersionNumber(name.chopped(4));
        if (version >= limitA && version >= limitB) continue;
        const QString path = folder.filePath(name);
        // A file, not what a link there leads to.
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        QString reason;
        if (RemoveFile(path, &reason)) {
            UpdateLog(where, QStringLiteral("deleted %1: the package of an older version").arg(path));
        } else {
            UpdateLog(where, QStringLiteral("cannot delete %1, the package of an older version: %2").arg(path, reason));
        }
    }
}

}  // namespace launcher
