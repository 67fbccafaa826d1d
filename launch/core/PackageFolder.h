#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace launcher {

// Where the names of a patch package land under one folder, as PackagePaths
// says, for a run of many names: the folder itself is taken as it is, and
// what was found of its real path and of each of its folders' is reused, so
// that a name costs the look-ups of its own components. Meant for one
// release, during which what the release makes is plain folders and files,
// never links.
class PackageFolder {
public:
    explicit PackageFolder(QString folder);

    // A file or folder the package names; sub-folders allowed, no wildcards.
    std::optional<QString> EntryPath(const QString& entry);
    // A pattern of files to delete: as an entry, with "*" and "?" allowed in
    // its last component only.
    std::optional<QString> PatternPath(const QString& pattern);

private:
    // `path` when the folder that holds it is inside the folder, every link
    // followed.
    std::optional<QString> Inside(const std::optional<QString>& path);
    // Where the folder that holds `path` really is: the nearest folder on its
    // way that exists (those below it do not yet, and would be made inside
    // it). Empty when that is a link that leads nowhere.
    QString ResolvedFolderOf(const QString& path);

    QString folder_;
    std::optional<QString> root_;       // the folder's real path, once asked
    QHash<QString, QString> resolved_;  // each folder looked at once: what ResolvedFolderOf found
};

}  // namespace launcher
