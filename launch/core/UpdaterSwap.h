#pragma once

#include <QString>

namespace launcher {

// A package that carries the updater writes the new one as "launch.new"
// beside the running one, and notes in "launch.new.md5" the size and MD5 of
// what it wrote; the new updater takes the name "launch" by one rename
// before the package's version is recorded. When that rename fails, both stay
// and the next start of the updater finishes the swap. A "launch.new" that
// the record does not vouch for is not the release's, and stays untouched.

// "launch.new" in `folder`.
QString StagedUpdaterPath(const QString& folder);
// "launch.new.md5" in `folder`.
QString StagedRecordPath(const QString& folder);

// Notes "launch.new" of `folder`, just written, as the release's own; the
// record is written whole. False (with the reason in `error`) when it could
// not be.
bool RecordStagedUpdater(const QString& folder, QString* error = nullptr);
// Removes the record, so that no "launch.new" counts as the release's; true
// when there was one. Anything but a regular file of that name stays.
bool ForgetStagedUpdater(const QString& folder);
// True when `folder` holds a "launch.new" as the record notes it.
bool IsRecordedStagedUpdater(const QString& folder);

// Moves "launch.new" of `folder` over "launch" when the record vouches for
// it, and then removes the record. True when it did; false (with the reason
// in `error`) when it could not, or when there is no such "launch.new".
bool MoveStagedUpdater(const QString& folder, QString* error = nullptr);

}  // namespace launcher
