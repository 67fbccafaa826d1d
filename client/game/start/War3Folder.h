#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// War3's folder before and after a game through the platform: the client's
// own "War3.exe", "Storm.dll" and "Game.dll" (from "war3files" in the
// program folder) take the place of War3's, which wait under ".bak" names;
// the restore puts War3's back. Names match in any letter case; a rename or
// copy never replaces a file, and a copy is made under a temporary name
// first, so a backup or a copy exists only complete.
class War3Folder {
public:
    // The box shown when a copy is missing from "war3files".
    using MissingBox = std::function<void()>;

    // `programPath`: War3's program file as configured; `war3Files`: the
    // client's "war3files" folder.
    War3Folder(QString programPath, QString war3Files);

    // The folder part of the program path, up to its last "\" or "/".
    static QString GameFolder(const QString& programPath);

    // Copies the run-time files that are missing, then swaps each program
    // file that is not swapped yet. War3's own file goes to its backup only
    // when the client's copy exists (else `missing` runs and the file stays);
    // a copy that fails after that puts the backup back.
    void Swap(const MissingBox& missing) const;
    // Puts every backup back in place of the client's copy (and the patched
    // archive), and deletes temporaries a killed run left.
    void Restore() const;

    // The suffix of a copy not yet complete.
    static QString TemporarySuffix() { return QStringLiteral(".korvath-tmp"); }

private:
    // The file at `path` as it is on disk (any letter case), if a plain file.
    static QString Existing(const QString& path);
    bool SwapOne(const QString& working, const QString& backup, const QString& copy, const QString& copyName,
                 const MissingBox& missing) const;
    static bool CopyNew(const QString& from, const QString& to);
    static bool RenameNew(const QString& from, const QString& to);

    QString programPath_;
    QString folder_;
    QString war3Files_;
};

// The restore for one game of the catalogue: its configured program path,
// when the game's program is "War3.exe". Installed behind GetBackGameFile.
void RestoreGameFiles(int32_t gameId);
void GetBackWar3File(const QString& programPath);

// The configured program path and arguments of a game: the first entry of
// the user's game list with the game's program name and id; empty when none.
struct ConfiguredProgram {
    QString path;
    QString args;
};
ConfiguredProgram FindConfiguredProgram(int32_t gameId);

}  // namespace korvath
