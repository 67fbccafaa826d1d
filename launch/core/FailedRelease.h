#pragma once

#include <QString>

namespace launcher {

// The package whose release could not be completed last, noted in
// "launch.failed" beside "ver.ini" (the package's name and length), so that
// a start that fails the same way again tells the user rather than only the
// log. Where the program folder takes no note (not writable, full, something
// else in its place), the note goes to the user data folder. A note is
// written whole, by its owner alone; a release that completes removes both.
// Only a note that is this account's or root's regular file no other account
// may write counts (a note passed over is said in the log), and only this
// account's is removed.

// "launch.failed" in `folder`.
QString FailedReleasePath(const QString& folder);

// True when a note in `folder` or in the user data folder names the package
// `name` of `length` bytes.
bool FailedBefore(const QString& folder, const QString& name, qint64 length);
// Notes the package; false (with the reasons) when no note could be written
// in either folder.
bool NoteFailedRelease(const QString& folder, const QString& name, qint64 length, QString* error = nullptr);
// Removes the notes.
void ForgetFailedRelease(const QString& folder);

}  // namespace launcher
