#pragma once

#include <QString>

namespace launcher {

class TemporaryJournal;

// A package that carries the updater writes the new one beside the running
// one, as "launch.new" or, when something else has that name, the next free
// name of its series ("launch.new-2", …), and notes in "launch.new.md5" its
// name, size and MD5; the new updater, written by its owner alone while it
// waits, takes the name "launch" by one rename, and the access the folder
// gives its group (platform::GroupAccess), before the package's version is
// recorded. When that rename fails, both stay
// and the next start of the updater finishes the swap. A file that the record
// does not vouch for is not the release's, and stays untouched; only a record
// that is this account's or root's regular file no other account may write
// vouches (ReadOwnRecord), and only for a file of this account's that no
// other account may write. The record is written by its owner alone.

// "launch.new" in `folder`: the first name a new updater waits under.
QString StagedUpdaterPath(const QString& folder);
// "launch.new.md5" in `folder`.
QString StagedRecordPath(const QString& folder);
// The new updater the record names (a record of an earlier version names
// none: "launch.new"), whether or not it is there; empty without a record.
QString RecordedStagedPath(const QString& folder);

// Notes `staged`, a new updater just written in `folder`, as the release's
// own; the record is written whole, its temporary recorded in `journal`.
// False (with the reason in `error`, and in `words` the user's) when it
// could not be.
bool RecordStagedUpdater(const QString& folder, const QString& staged, TemporaryJournal* journal,
                         QString* error = nullptr, QString* words = nullptr);
// Removes the record, so that no file counts as the release's new updater;
// true when there was one. Anything but a regular file of this account's of
// that name stays.
bool ForgetStagedUpdater(const QString& folder);
// True when the new updater the record names is there as the record notes it.
bool IsRecordedStagedUpdater(const QString& folder);
// Why a record at its name does not vouch for a new updater: the record, or
// the file it names, does not count (another account's, one others may
// write), or the file is not as the record notes it; empty where it does,
// or where nothing has the record's name.
QString StagedUpdaterDoubt(const QString& folder);

// Moves the new updater the record vouches for over "launch", and then
// removes the record. True when it did; false (with the reason in `error`,
// and in `words` the user's) when it could not, or when there is no such new
// updater.
bool MoveStagedUpdater(const QString& folder, QString* error = nullptr, QString* words = nullptr);

}  // namespace launcher
