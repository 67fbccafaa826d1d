#pragma once

#include <QString>

namespace launcher {

// The package whose release could not be completed last, noted in
// "launch.failed" beside "ver.ini" (the package's name and length), so that
// a start that fails the same way again tells the user rather than only the
// log. The note is written whole; a release that completes removes it.

// "launch.failed" in `folder`.
QString FailedReleasePath(const QString& folder);

// True when the note names the package `name` of `length` bytes.
bool FailedBefore(const QString& folder, const QString& name, qint64 length);
// Notes the package; false (with the reason) when the note cannot be written.
bool NoteFailedRelease(const QString& folder, const QString& name, qint64 length, QString* error = nullptr);
// Removes the note.
void ForgetFailedRelease(const QString& folder);

}  // namespace launcher
