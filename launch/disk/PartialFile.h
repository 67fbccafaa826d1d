#pragma once

#include <QString>
#include <QtGlobal>

namespace launcher {

// A file the updater fetches in parts over several runs (a patch package):
// its bytes stay at its name between runs, so it is written in place, by
// the link rule. In a program folder others may write, another account's
// symbolic link at the name (or at its folder) would make this account's
// updater grow or make a file of that account's choosing; such a link is
// refused, and so is a link to what is not there (no file is made through a
// link) and whatever is not a regular file. Only a regular file this account
// owns that no other account may write holds a part fetched (OwnRecord): one
// that others may write is fetched anew into a new file in its place, and
// another account's is neither continued nor written. A new file is written
// by its owner alone.
struct PartialFileLook {
    enum class Kind {
        Nothing,  // nothing has the name: a new file is made there
        Part,     // a regular file of this account's: its bytes are a part fetched
        Exposed,  // a regular file of this account's that others may write: replaced by a new one
        Refused,  // what has the name (or its folder's) is not written through
    };
    Kind kind = Kind::Nothing;
    QString file;   // the file written: the name, or where this account's links lead
    qint64 held = 0;  // Part: its length
    QString where;  // Refused: the name that holds what is refused (the file's, or its folder's)
    QString reason;  // Refused: for the log; Exposed: who may write it
    QString words;   // Refused: in the user's words

    bool Refused() const { return kind == Kind::Refused; }
};

// What the name `path` holds now.
PartialFileLook LookAtPartialFile(const QString& path);

// Opens the file at `path` to write: with `append`, after the part this
// account's file holds (refused where it holds none); else from its first
// byte, emptied once it is known to be the file looked at, or in a new file
// where others may write the one there. The descriptor, or -1 with the
// reason for the log and in the user's words; a refusal names in `where`
// what holds the name.
int OpenPartialFile(const QString& path, bool append, PartialFileLook* refusal);

}  // namespace launcher
