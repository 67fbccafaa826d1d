#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvath {

// What the War3 folder swap changed, kept in the user's data folder so that
// the restore undoes exactly that and nothing else. Changes are recorded
// before they are made, so a run killed at any point leaves a record that
// covers what it did; a recorded change that was never made undoes to
// nothing. Each change says what the client left at its names (the size and
// digest of its copy, the file it moved aside), so that the restore acts only
// where it sees them. A record that cannot be read whole is kept aside
// (platform::KeepAside) before the first write; one that cannot be read at
// all (its disk away, no access) is unknown: nothing is written over it.
class SwapJournal {
public:
    // Where a file was when the client last saw it: a file with the same
    // stamp has not been written since.
    struct Stamp {
        QByteArray text{};  // device, inode, modification and change times; empty when not known

        bool Known() const { return !text.isEmpty(); }
        bool operator==(const Stamp&) const = default;
    };

    struct Entry {
        enum class Kind {
            Backup,  // `backup` holds the user's `working` file
            Added,   // the client created `working`
        };
        Kind kind = Kind::Added;
        QString working;
        QString backup;
        // The name a copy of the client is written under before it takes
        // its place (`working`, or `backup` for a copied backup of earlier
        // versions); empty for a change that copies nothing.
        QString temporary;
        // The swap that recorded it: a swap's changes are decided together.
        // 0 in records of earlier versions.
        int64_t swap = 0;
        // Added: the client's copy at `working`; Backup: the user's file the
        // client moved to `backup`. -1 and empty while not known.
        int64_t size = -1;
        QByteArray digest{};
        // Backup: the moved file's stamp after the move.
        Stamp stamp{};
        // Backup: the text of the user's own symbolic link moved to `backup`.
        QString link{};
        // Added: the client writes into its copy after placing it (the patch
        // archive), so its bytes are the client's while the file it was
        // copied from waits at its backup name.
        bool patched = false;
        // Added: the name a restore moves the client's copy to before it
        // goes, to prove it is that copy; recorded before it is made, and
        // whatever is found there goes back to `working` or, where it is
        // the copy, goes.
        QString aside{};
        // The swap as the record in War3's folder names it (War3SwapNote);
        // empty in records of earlier versions, which are undone on what
        // their own entries describe.
        QByteArray token{};

        bool HasBytes() const { return size >= 0 && !digest.isEmpty(); }
        bool operator==(const Entry&) const = default;
    };

    // The War3 started over the recorded changes: the game it was started
    // for and its process group, with the start of the group's leader and
    // the boot it ran in, so that a client started again after a kill
    // follows that game until it ends and takes no later group under the
    // same id for it.
    struct Game {
        int32_t gameId = 0;
        int32_t group = 0;
        uint64_t leaderStart = 0;  // 0 when not known
        QByteArray boot;           // "" when not known

        bool operator==(const Game&) const = default;
    };

    // What a read of the record found.
    struct Contents {
        QList<Entry> entries;
        // False when the record cannot be read (its folder is away, the
        // system refuses it): it may hold anything, and nothing is written.
        bool known = true;
        int error = 0;  // the errno value of the call that failed, when not known
        // Why the file is not a whole record (cut short, not ours): what it
        // holds is unknown, and no change is taken as done on its strength.
        QString damage;
    };

    explicit SwapJournal(QString path) : path_(std::move(path)) {}

    // An entry as the records hold it, and back; none when it is not a whole
    // change.
    static QJsonObject ToJson(const Entry& entry);
    static std::optional<Entry> FromJson(const QJsonObject& object);

    // "war3swap.json" in the user data folder.
    static QString UserFile();

    const QString& Path() const { return path_; }
    Contents Read() const;
    // The entries, none when the record cannot be read.
    QList<Entry> Entries() const;
    // Adds entries not recorded yet, in one write; false when the record
    // cannot be written: the changes must not be made then.
    bool Record(const QList<Entry>& entries) const;
    // Drops entries from the record, in one write.
    bool Forget(const QList<Entry>& entries) const;
    // Puts `now` in the place of `was`, in one write.
    bool Replace(const Entry& was, const Entry& now) const;
    // Replaces the record; an empty list removes the file.
    bool Keep(const QList<Entry>& entries) const;
    // The errno value of the call that failed at the last read or write.
    int LastError() const { return error_; }
    // A number for the changes of a swap about to be recorded: above those
    // `entries` hold.
    static int64_t NextSwap(const QList<Entry>& entries);
    // Notes the War3 started over the recorded changes, in place of any
    // noted before; nothing is written while no change is recorded. It goes
    // with the last change undone.
    bool NoteGame(const Game& game) const;
    // The War3 noted; none in records of earlier versions.
    std::optional<Game> NotedGame() const;

    // For tests: while set, each read of a swap record (this one, or the
    // one in War3's folder) asks `refusal` first, with the record's path,
    // and fails with the errno value it gives; 0 reads on. A disk that
    // fails one read (EIO) is played so.
    using ReadRefusal = std::function<int(const QString& path)>;
    static void SetReadRefusal(ReadRefusal refusal);
    static int RefusedRead(const QString& path);

private:
    struct Loaded {
        QList<Entry> entries;  // the whole entries the file holds
        std::optional<Game> game;
        QString damage;        // why the file is not a whole record; empty when it is
        int error = 0;         // not 0 when the file cannot be read: unknown
    };
    Loaded Load() const;
    // Writes `entries` and `game` as the record; a file found damaged
    // (`damage`) is kept aside first, and stays untouched when it cannot be.
    bool Write(const QList<Entry>& entries, const std::optional<Game>& game, const QString& damage) const;
    bool Failed(int error) const;

    QString path_;
    mutable int error_ = 0;
};

}  // namespace korvath
