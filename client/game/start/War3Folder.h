#pragma once

#include "client/game/start/SwapJournal.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvath {

// War3's folder before and after a game through the platform: the client's
// own "War3.exe", "Storm.dll" and "Game.dll" (from "war3files" in the
// program folder) take the place of War3's, which wait under ".bak" names;
// the restore puts War3's back. The changes are recorded in a journal before
// they are made, and the restore undoes what the journal holds, newest first:
// a ".bak" the client did not make is the user's and stays as it is, and the
// files the swap added go again. Names match in any letter case, and each
// file is recorded and given back by the name the disk stores (on a disk that
// ignores case, "STORM.DLL" stays "STORM.DLL"); whether a name is there is
// read from the folder's listing, never from a look-up the kernel may answer
// from memory. A rename or copy never replaces a file, and a copy is written
// straight into a temporary name recorded first, so a backup or a copy exists
// only complete, and a run killed at any step leaves no name but recorded ones.
class War3Folder {
public:
    // The box shown when a copy is missing from "war3files".
    using MissingBox = std::function<void()>;

    // `programPath`: War3's program file as configured; `war3Files`: the
    // client's "war3files" folder; `journal`: the record of the swap.
    War3Folder(QString programPath, QString war3Files, QString journal = SwapJournal::UserFile());

    // The folder part of the program path, up to its last "\" or "/".
    static QString GameFolder(const QString& programPath);

    // Copies the run-time files that are missing, then swaps each program
    // file that is not swapped yet. War3's own file goes to its backup only
    // when the client's copy exists (else `missing` runs and the file stays);
    // a copy that fails after that puts the backup back. A backup name that
    // holds a file the client did not make leaves that program file as it is.
    void Swap(const MissingBox& missing) const;
    // Undoes the recorded changes in this folder (the patched archive's
    // backup included), and deletes the temporaries a killed run left for
    // them.
    void Restore() const;
    // Undoes every recorded change, in whatever folder (the start of the
    // client, when no War3 runs).
    static void RestoreRecorded(const QString& journal = SwapJournal::UserFile());

    // War3's "War3Patch.mpq" kept as "War3Patch.mpq.bak" before the client
    // patches it (once; recorded first, copied under a temporary name).
    // False when the archive must stay unpatched: no backup could be made,
    // or the backup name holds a file the client did not make.
    bool KeepArchive() const;

    // The suffix of a copy not yet complete (followed by "-2", "-3" … where a
    // file has the name already).
    static QString TemporarySuffix() { return QStringLiteral(".korvath-tmp"); }

    // Runs before each change to the disk (a file or the journal); a test
    // throws there to end a swap or restore as a kill would.
    static void SetStepHook(std::function<void()> hook);

private:
    using Entry = SwapJournal::Entry;

    // The file at `path` as it is on disk (any letter case), if a plain file.
    static QString Existing(const QString& path);
    struct Change;
    std::optional<Change> PlanCopy(const QString& working, const QString& backup, const QString& copy,
                                   const QString& copyName, const MissingBox& missing) const;
    void Apply(const Change& change) const;
    // True when nothing is at the backup name, or a file the client made.
    bool BackupIsOurs(const QString& backup) const;
    bool Record(const QList<Entry>& entries) const;
    void Forget(const QList<Entry>& entries) const;
    static void Undo(const SwapJournal& journal, const std::function<bool(const Entry&)>& which);
    static bool UndoOne(const Entry& entry, const QList<Entry>& entries);
    // A name beside `target` for a copy's temporary that nothing has, after
    // `after` among the names tried; empty (and logged) when every one tried
    // is taken.
    static QString FreeTemporary(const QString& target, const QString& after = QString());
    bool CopyRecorded(const QString& from, Entry& entry, const QString& to) const;
    static bool RenameNew(const QString& from, const QString& to);
    static bool Remove(const QString& path);
    // Removes the temporary a killed copy left for a recorded change.
    static void RemoveTemporary(const Entry& entry);
    static std::function<void()>& StepHook();
    static void Step();

    QString programPath_;
    QString folder_;
    QString war3Files_;
    SwapJournal journal_;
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
