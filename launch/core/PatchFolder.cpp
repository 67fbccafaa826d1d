/*
 * Gathers the noted package names and the offered one as candidates, then passes each through
 * checks in a fixed order: present, older, own regular file, same file as stored. Only a candidate
 * that gets through them all is deleted. Along the way `kept` collects the names that must stay
 * noted, and the note is rewritten at the end if that list changed.
 */
#include "launch/core/PatchFolder.h"

#include "launch/core/StoredPackages.h"
#include "launch/core/UpdateLog.h"
#include "launch/core/UpdateVersion.h"
#include "launch/disk/DiskCalls.h"
#include "launch/disk/OwnRecord.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/userdata/LinkRule.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <optional>
#include <sys/stat.h>

namespace launcher {

void CleanPatchFolder(const QString& packageVersion, const QString& localVersion, const QString& offered) {
    const QString where = QStringLiteral("CleanPatchFolder");
    const QString given = platform::ResolvePath(platform::ProgramFolder() + QStringLiteral("/patch"));
    // Links are followed before anything is listed or deleted, and all later paths are built from
    // the end reached, not from the given name.
    const platform::userdata::LinkEnd end = platform::userdata::FollowOwnLinks(QFile::encodeName(given).toStdString());
    if (!end.Followed()) {
        UpdateLog(where, QStringLiteral("%1 is not looked into: %2").arg(given, QString::fromLocal8Bit(end.refused.c_str())));
        return;
    }
    const QDir folder(QFile::decodeName(QByteArray::fromStdString(end.path)));
    if (!folder.exists()) return;
    // A version text that cannot be read leaves its side out of the comparison; with neither
    // readable, no package counts as older.
    const std::optional<UpdateVersion> released = UpdateVersion::FromDotted(packageVersion);
    const std::optional<UpdateVersion> installed = UpdateVersion::FromDotted(localVersion);
    const QStringList stored = StoredPackages(folder.path());
    QStringList candidates = stored;
    if (!offered.isEmpty() && !candidates.contains(offered)) candidates << offered;
    QStringList kept;
    for (const QString& name : candidates) {
        const QString path = folder.filePath(name);
        // A name of the note that is gone needs no noting any more.
        struct stat info {};
        // lstat looks at the name itself, so a link that leads nowhere still counts as present.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) continue;
        const std::optional<UpdateVersion> version = UpdateVersion::FromPackageName(name);
        if (!version || !((released && *version < *released) || (installed && *version < *installed))) {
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
            // Still noted, so a later call takes it up again.
            if (stored.contains(name)) kept << name;
        }
    }
    QString error;
    // Candidates begin with `stored` in its order, so `kept` differs from it only when a name was
    // dropped.
    if (kept != stored && !KeepStoredPackages(folder.path(), kept, &error)) UpdateLog(where, error);
}

}  // namespace launcher
