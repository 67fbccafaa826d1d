#pragma once

#include "client/game/start/SwapJournal.h"
#include "platform/mpq/PlacedFile.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvath {

class War3Look;

// War3's folder before and after a game through the platform: the client's
// own "War3.exe", "Storm.dll" and "Game.dll" (from "war3files" in the
// program folder) take the place of War3's, which wait under ".bak" names,
// and War3's "War3Patch.mpq" waits as "War3Patch.mpq.bak" while a copy of it
// takes its place for the client to patch; the restore puts War3's files
// back. The changes are recorded in a journal before they are made, with
// what the client leaves at each name (the size and digest of its copies,
// the files it moves aside), and the restore undoes them only where it sees
// that (War3Restore). A backup name that holds the user's own file stays as
// it is: War3's file waits under a name of the client's own then. A swap is
// known by the record it leaves in War3's folder (War3SwapNote), never by
// what War3's files hold: War3 at the platform's version holds the very
// bytes of the client's copies, and a ".bak" no record names is the user's.
//
// Names match in any letter case, and each file is recorded and given back
// by the name the disk stores (on a disk that ignores case, "STORM.DLL"
// stays "STORM.DLL"). A swap or a restore lists each folder once and keeps
// that listing true with its own changes. A rename or copy never replaces a
// file, and a copy is written straight into a temporary name recorded first,
// so a backup or a copy exists only complete, and a run killed at any step
// leaves no name but recorded ones.
//
// A symbolic link that this account or root made at one of War3's names, or
// at a copy in "war3files", is that file: a link of War3's goes to the backup
// name itself (a rename keeps a link a link) and comes back at the restore;
// what it ends at is never written. A link another account made, or anything
// at such a name that is not a file, is not the user's to lend: the swap
// refuses it.
class War3Folder {
public:
    // The box shown when a copy is missing from "war3files".
    using MissingBox = std::function<void()>;

    // How a swap left War3's folder.
    struct Prepared {
        bool ready = true;  // the client's files are in their places
        // Why not, as the user reads it; empty when ready, or when the
        // missing box has said it.
        QString box;
    };

    // `programPath`: War3's program file as configured; `war3Files`: the
    // client's "war3files" folder (the program folder's when empty);
    // `journal`: the record of the swap.
    War3Folder(QString programPath, QString war3Files, QString journal = SwapJournal::UserFile());

    // The folder part of the program path, up to its last "\" or "/".
    static QString GameFolder(const QString& programPath);

    // Copies the run-time files that are missing, swaps each program file
    // that is not swapped yet, and puts a copy of War3's "War3Patch.mpq" in
    // its place for the client to patch. All of it or nothing: a copy
    // missing from "war3files" (`missing` runs for each), a name the swap may
    // not take over, a record that cannot be read or written, or a step the
    // system refuses leaves the folder as it was and the result not ready.
    // A backup the record holds is a swap that waits for its restore: its
    // files stay in their places.
    Prepared Swap(const MissingBox& missing) const;
    // Undoes a swap of this account's the folder's own record holds that the
    // account's record does not name here, once its maker has ended, and the
    // recorded changes in this folder. False when some wait: the folder is
    // away or is not the one the swap changed, cannot be written, a War3,
    // another client or another account's swap holds it, or a record cannot
    // be read or is damaged.
    bool Restore() const;
    // Undoes every recorded change, in whatever folder (the start of the
    // client, and the watches while changes wait). False when some wait; the
    // user hears of each such folder once a run.
    static bool RestoreRecorded(const QString& journal = SwapJournal::UserFile());

    // True when the account's record holds changes that wait in the folder
    // of `programPath`.
    static bool SwapWaitsIn(const QString& programPath, const QString& journal = SwapJournal::UserFile());

    // War3's "War3Patch.mpq" kept as "War3Patch.mpq.bak" (or a name of the
    // client's own) before the client patches the copy that takes its place.
    // False when the archive must stay unpatched: nothing is there to patch,
    // or no backup could be made; and when the folder must not be changed
    // at all (a record cannot be read, another client holds it): then
    // `refused` says why, as the user reads it. `placed`: where the copy this
    // call placed is on its disk, as the copy's descriptor saw it (none where
    // the copy of an earlier start waits for its restore).
    bool KeepArchive(std::optional<platform::FileIdentity>* placed = nullptr, QString* refused = nullptr) const;

    // Runs before each change to the disk (a file or the journal); a test
    // throws there to end a swap or restore as a kill would.
    static void SetStepHook(std::function<void()> hook);

private:
    using Entry = SwapJournal::Entry;
    struct Change;
    struct Plan;
    // What a look at the folder plans: the archive, or the whole swap.
    enum class Planned { Archive, Swap };

    // A name of this folder, or of "war3files", as its folder stores it.
    QString Key(const QString& name) const;
    QString Copy(const QString& name) const;
    // Settles a swap the folder's record holds that the account's does not
    // name there (War3Restore::Settle), looks at the folder and plans what
    // `planned` asks. False when the
    // swap cannot be made: `box` then says why, or the client's copy is
    // missing (the missing box ran).
    bool Prepare(Planned planned, const MissingBox& missing, Plan& plan, QString& box) const;
    bool PlanProgram(const QString& name, const War3Look& look, const MissingBox& missing, Plan& plan,
                     QString& box) const;
    bool PlanArchive(const War3Look& look, Plan& plan, QString& box) const;
    // Writes the record in War3's folder (the entries of swap `token`) and
    // then the account's, with `edit` made to the account's entries: 0, or
    // the errno value of the write that failed (recordFailed_ names its file).
    int Record(const QByteArray& token, const std::function<void(QList<Entry>&)>& edit) const;
    // Makes the changes of `plan`, recorded first; false, with `box` saying
    // why, when one cannot be made: then nothing of them stays.
    bool Make(const Plan& plan, QString& box) const;
    bool Apply(const Change& change, QString& box) const;
    // Copies into the recorded temporary, records what the copy holds, and
    // gives it its name; `error`: the errno value of the step that failed.
    bool CopyRecorded(const QString& source, Entry& moved, Entry& added, int& error) const;
    // The record with this plan's changes taken in.
    static QList<Entry> Recorded(const Plan& plan);

    QString programPath_;
    QString folder_;
    QString war3Files_;
    SwapJournal journal_;
    // The archive's copy the last change placed.
    mutable std::optional<platform::FileIdentity> placedArchive_;
    mutable QString recordFailed_;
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
