#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>

namespace launcher {

// The updater acts on a record (a journal, a note, a list of what it stored,
// a package it fetched) only when the record is its own: a regular file at
// the name itself, not a link, that this account or root made and that no
// other account may write. In a program folder others may write, another
// account's record, or one another account could have changed in place,
// would otherwise make this account's updater remove, release or run files
// of that account's choosing.

// Why an account other than the owner of the file `info` describes (and
// root) may write it: others may, or a group the owner does not have to
// itself (platform::AccountAccess::HasGroupToItself); empty when none may.
QString OthersMayWrite(const struct stat& info);

// True when the file `info` describes, found at `path`, is this account's
// (platform::AccountAccess::Owns).
bool IsThisAccountsFile(const QString& path, const struct stat& info);

// Why the file `info` describes (found at `path`, opened to be acted on) is
// not this account's own doing: it is another account's, or others may write
// it (for the log, and in `words` the user's); empty when it is.
QString WhyNotSealed(const QString& path, const struct stat& info, QString* words = nullptr);

// The user's words for another account's file, and for one others may write.
QString OtherAccountsFileWords();
QString OthersMayWriteWords();

// The record at `path`, of at most `limit` bytes, when it is a regular file
// this account or root owns that no other account may write; none
// otherwise, with why in `why` when something has the name.
std::optional<QByteArray> ReadOwnRecord(const QString& path, qint64 limit, QString* why = nullptr);

// True when `path` is a regular file (not a link) of this account's: one its
// records may name for removal.
bool IsOwnRegularFile(const QString& path);

// True when `path` is a regular file (not a link) of this account's that no
// other account may write: what it holds is this account's doing. Else
// false, with why in `why`.
bool IsSealedOwnFile(const QString& path, QString* why = nullptr);

}  // namespace launcher
