#include "launch/core/PatchFolder.h"

#include "client/support/NumberText.h"
#include "launch/disk/DiskCalls.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QStringList>
#include <array>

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

void CleanPatchFolder(const QString& packageVersion, const QString& localVersion) {
    const QDir folder(platform::ResolvePath(platform::ProgramFolder() + QStringLiteral("/patch")));
    if (!folder.exists()) return;
    const int32_t limitA = VersionNumber(packageVersion);
    QString local = localVersion;
    const int32_t limitB = VersionNumber(local.replace(QLatin1Char('.'), QLatin1Char('_')));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name.startsWith(QLatin1Char('.'))) continue;
        const QStringList parts = name.split(QLatin1Char('.'));
        if (parts.size() != 2) continue;
        const int32_t version = VersionNumber(parts.first());
        if (version < limitA || version < limitB) RemoveFile(folder.filePath(name));
    }
}

}  // namespace launcher
