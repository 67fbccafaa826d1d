#pragma once

#include "client/game/start/SwapJournal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <sys/types.h>

namespace korvath {

// The record a swap leaves in War3's folder itself, written before its first
// change: which swap it is (a token the account's record names too), who
// makes it while it runs, and each change with what the client left at its
// names. It is the evidence that the folder holds a swap of the client's:
// War3's own files may hold the very bytes of the client's copies (a War3 at
// the platform's version), and a ".bak" is the user's unless this record
// names it. A folder at the path without this record (another disk, a copy
// of the same War3) is not the folder the swap changed. Its names are plain
// names of the folder: nothing it holds leads elsewhere, and a folder moved
// with its swap keeps it.
//
// A record is this account's evidence only while its file is this account's
// and it names this account as its maker: in a folder others may write, a
// record another account made (or planted) says nothing this account's
// client may act on, whatever it names.
class War3SwapNote {
public:
    // The client process that makes or undoes the swap.
    struct Maker {
        uint32_t uid = 0;
        int32_t pid = 0;
        uint64_t start = 0;   // in the kernel's ticks after the boot; 0 when not known
        QByteArray boot;      // "" when not known
        QString record;       // the account's record of its swaps

        bool operator==(const Maker&) const = default;
    };
    enum class State {
        None,        // the folder holds no record
        Whole,
        Damaged,     // something is at the name that is no whole record: unknown
        Unreadable,  // it cannot be read now: unknown
    };
    struct Contents {
        State state = State::None;
        QByteArray token;  // the swap in place; empty when none is
        Maker maker;
        QList<SwapJournal::Entry> entries;  // paths in this folder, each with the token
        QString damage;  // why it is damaged
        int error = 0;   // why it cannot be read
        uid_t owner = 0;  // of a whole record's file

        bool Known() const { return state == State::None || state == State::Whole; }
        // A whole record whose file is this account's and that names this
        // account as the maker of its swap.
        bool OfThisAccount() const;
    };

    // `folder`: War3's folder as the disk has it.
    explicit War3SwapNote(QString folder);

    static QString FileName();
    const QString& Folder() const { return folder_; }
    QString Path() const;

    Contents Read() const;
    // Writes `contents` (a record with no swap in place is removed); false,
    // with LastError, when it cannot.
    bool Write(const Contents& contents) const;
    int LastError() const { return error_; }

    // This client process, with its account record `record`.
    static Maker ThisProcess(const QString& record);
    static bool IsThisProcess(const Maker& maker);
    // True while the maker's process runs (its id with the same start, in
    // this boot). A process of this account is always there to read; one of
    // another account may be hidden from it (/proc mounted hidepid=2), so
    // for another account's maker only a process seen ended, or another
    // boot, is ended.
    static bool Runs(const Maker& maker);
    // A new token for a swap.
    static QByteArray NewToken();

private:
    QString folder_;
    mutable int error_ = 0;
};

}  // namespace korvath
