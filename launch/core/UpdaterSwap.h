#pragma once

#include <QString>

namespace launcher {

// A package that carries the updater writes the new one as "launch.new"
// beside the running one; it takes the name "launch" by one rename before the
// package's version is recorded. When that rename fails, "launch.new" stays
// and the next start of the updater finishes the swap.

// "launch.new" in `folder`.
QString StagedUpdaterPath(const QString& folder);

// Moves "launch.new" of `folder` over "launch".
// True when it did; false (with the reason in `error`) when it could not, or
// when there is no "launch.new".
bool MoveStagedUpdater(const QString& folder, QString* error = nullptr);

}  // namespace launcher
