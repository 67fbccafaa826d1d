#include "client/game/start/War3Folder.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/support/ErrorLog.h"
#include "client/support/UserConfig.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>

namespace korvath {
namespace {

const QStringList kRunTimeFiles{QStringLiteral("Microsoft.VC80.CRT.manifest"), QStringLiteral("msvcm80.dll"),
                                QStringLiteral("msvcp80.dll"), QStringLiteral("msvcr80.dll")};
const QString kBak = QStringLiteral(".bak");

QString Unified(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

}  // namespace

War3Folder::War3Folder(QString programPath, QString war3Files)
    : programPath_(Unified(std::move(programPath))),
      folder_(Unified(GameFolder(programPath_))),
      war3Files_(Unified(std::move(war3Files))) {
    if (!war3Files_.endsWith(QLatin1Char('/'))) war3Files_ += QLatin1Char('/');
}

QString War3Folder::GameFolder(const QString& programPath) {
    const qsizetype cut = std::max(programPath.lastIndexOf(QLatin1Char('/')), programPath.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : programPath.left(cut + 1);
}

QString War3Folder::Existing(const QString& path) {
    if (path.isEmpty()) return QString();
    const QString resolved = platform::ResolvePath(path);
    const QFileInfo info(resolved);
    return info.isFile() && !info.isSymLink() ? resolved : QString();
}

bool War3Folder::RenameNew(const QString& from, const QString& to) {
    // renameat2 with RENAME_NOREPLACE: an existing target is never lost.
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    return renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0;
}

bool War3Folder::CopyNew(const QString& from, const QString& to) {
    if (QFileInfo::exists(to)) return false;
    const QString temporary = to + TemporarySuffix();
    QFile::remove(temporary);
    if (!QFile::copy(from, temporary)) return false;
    if (RenameNew(temporary, to)) return true;
    QFile::remove(temporary);
    return false;
}

bool War3Folder::SwapOne(const QString& working, const QString& backup, const QString& copy, const QString& copyName,
                         const MissingBox& missing) const {
    if (!Existing(backup).isEmpty()) return true;
    const QString source = Existing(copy);
    if (source.isEmpty()) {
        if (missing) missing();
        return false;
    }
    const QString own = Existing(working);
    const QString target = platform::ResolvePath(folder_) + QLatin1Char('/') + copyName;
    if (!own.isEmpty() && !RenameNew(own, platform::ResolvePath(backup))) {
        WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be moved to its backup").arg(own));
        return false;
    }
    if (CopyNew(source, target)) return true;
    WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be copied to \"%2\"").arg(source, target));
    if (!own.isEmpty() && !RenameNew(platform::ResolvePath(backup), own)) {
        WriteLog(QStringLiteral("War3 swap: the backup of \"%1\" cannot be put back").arg(own));
    }
    return false;
}

void War3Folder::Swap(const MissingBox& missing) const {
    if (programPath_.isEmpty() || folder_.isEmpty()) return;
    for (const QString& name : kRunTimeFiles) {
        const QString source = Existing(war3Files_ + name);
        const QString target = platform::ResolvePath(folder_ + name);
        if (!source.isEmpty() && !QFileInfo::exists(target)) CopyNew(source, target);
    }
    // The configured program ("war3.exe" in any letter case) waits under its
    // own name + ".bak"; the client's copy is always written as "War3.exe".
    SwapOne(programPath_, programPath_ + kBak, war3Files_ + QStringLiteral("War3.exe"), QStringLiteral("War3.exe"), missing);
    for (const QString& name : {QStringLiteral("Storm.dll"), QStringLiteral("Game.dll")}) {
        const QString own = Existing(folder_ + name);
        SwapOne(folder_ + name, folder_ + name + kBak, war3Files_ + name,
                own.isEmpty() ? name : QFileInfo(own).fileName(), missing);
    }
}

void War3Folder::Restore() const {
    if (programPath_.isEmpty() || folder_.isEmpty()) return;
    const QList<std::pair<QString, QString>> pairs{
        {programPath_ + kBak, programPath_},
        {folder_ + QStringLiteral("Game.dll.bak"), folder_ + QStringLiteral("Game.dll")},
        {folder_ + QStringLiteral("Storm.dll.bak"), folder_ + QStringLiteral("Storm.dll")},
        {folder_ + QStringLiteral("War3Patch.mpq.bak"), folder_ + QStringLiteral("War3Patch.mpq")}};
    for (const auto& [backupName, workingName] : pairs) {
        const QString backup = Existing(backupName);
        if (backup.isEmpty()) continue;
        // The working name in any letter case: the client's "War3.exe" stands
        // for a configured "war3.exe".
        const QString working = Existing(workingName);
        if (!working.isEmpty() && !QFile::remove(working)) {
            WriteLog(QStringLiteral("War3 restore: \"%1\" cannot be deleted").arg(working));
            continue;
        }
        const QString target = QFileInfo(backup).absolutePath() + QLatin1Char('/') +
                               QFileInfo(backupName).fileName().chopped(kBak.size());
        if (!RenameNew(backup, target)) WriteLog(QStringLiteral("War3 restore: \"%1\" cannot be put back").arg(backup));
    }
    const QString resolvedFolder = platform::ResolvePath(folder_);
    const QStringList temporaries =
        QDir(resolvedFolder).entryList({QLatin1Char('*') + TemporarySuffix()}, QDir::Files | QDir::Hidden);
    for (const QString& name : temporaries) QFile::remove(resolvedFolder + QLatin1Char('/') + name);
}

ConfiguredProgram FindConfiguredProgram(int32_t gameId) {
    const CatalogState& catalog = Catalog();
    const GameInfo* game = catalog.GameList.at(FindGameIdx(gameId));
    if (!game) return {};
    const UserConfigState& config = UserConfig();
    for (int16_t i = 1; i <= config.GameCfgCount(); ++i) {
        const GameCfg* entry = config.GameCfgList.at(i);
        if (entry && entry->exe == game->ex && entry->id == game->id) return {entry->gamepath, entry->args};
    }
    return {};
}

void RestoreGameFiles(int32_t gameId) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (!game) return;
    const ConfiguredProgram program = FindConfiguredProgram(gameId);
    if (!program.path.isEmpty() && game->ex == QLatin1String("War3.exe")) GetBackWar3File(program.path);
}

void GetBackWar3File(const QString& programPath) {
    if (programPath.isEmpty()) return;
    War3Folder(programPath, QString()).Restore();
}

}  // namespace korvath
