#include "launch/core/FailedRelease.h"

#include "client/support/NumberText.h"
#include "launch/core/UpdateLog.h"
#include "launch/disk/DiskCalls.h"
#include "launch/disk/OwnRecord.h"
#include "launch/disk/RegularFile.h"
#include "launch/disk/ReplacingFile.h"
#include "platform/ini/IniDocument.h"
#include "platform/paths/ProgramPaths.h"

#include <QFileInfo>
#include <QStringList>
#include <optional>

namespace launcher {
namespace {

const QString kFailedReleaseSection = QStringLiteral("failed");
// A note is a few short lines; anything longer is not one.
constexpr qint64 kMaxNote = 1024;

// Where a note may be: the program folder, then the user data folder.
QStringList NotePaths(const QString& folder) {
    QStringList paths{FailedReleasePath(folder)};
    const QString user = FailedReleasePath(platform::UserDataFolder());
    if (QFileInfo(user).absoluteFilePath() != QFileInfo(paths.first()).absoluteFilePath()) paths << user;
    return paths;
}

bool Names(const QString& path, const QString& name, qint64 length) {
    // Another account's note is its own, and one others may write is
    // anyone's.
    QString why;
    const std::optional<QByteArray> bytes = ReadOwnRecord(path, kMaxNote, &why);
    if (!bytes) {
        if (!why.isEmpty()) UpdateLog(QStringLiteral("ReleasePatch"), QStringLiteral("passed over %1: %2").arg(path, why));
        return false;
    }
    const platform::IniDocument note = platform::IniDocument::FromBytes(*bytes);
    const std::optional<int64_t> noted =
        korvath::ReadNumber<int64_t>(note.Value(kFailedReleaseSection, QStringLiteral("length")).value_or(QString()));
    return note.Value(kFailedReleaseSection, QStringLiteral("package")) == name && noted == length;
}

bool Note(const QString& path, const QByteArray& bytes, QString& error) {
    if (HoldsOtherThanFile(path)) {
        error = QStringLiteral("%1 is not a regular file").arg(path);
        return false;
    }
    ReplacingFile::Options options = ReplacingFile::Options::Marked();
    options.access = Access::OwnerWrites;
    ReplacingFile file(path, options);
    if (file.Open() && file.Write(bytes.constData(), bytes.size()) && file.Commit()) return true;
    error = QStringLiteral("cannot write %1: %2").arg(path, file.ErrorString());
    return false;
}

}  // namespace

QString FailedReleasePath(const QString& folder) { return folder + QStringLiteral("/launch.failed"); }

bool FailedBefore(const QString& folder, const QString& name, qint64 length) {
    for (const QString& path : NotePaths(folder)) {
        if (Names(path, name, length)) return true;
    }
    return false;
}

bool NoteFailedRelease(const QString& folder, const QString& name, qint64 length, QString* error) {
    platform::IniDocument note;
    note.SetValue(kFailedReleaseSection, QStringLiteral("package"), name);
    note.SetValue(kFailedReleaseSection, QStringLiteral("length"), QString::number(length));
    const QByteArray bytes = note.ToBytes();
    QStringList errors;
    for (const QString& path : NotePaths(folder)) {
        QString failed;
        if (Note(path, bytes, failed)) return true;
        errors << failed;
    }
    if (error) *error = errors.join(QStringLiteral("; "));
    return false;
}

void ForgetFailedRelease(const QString& folder) {
    for (const QString& path : NotePaths(folder)) {
        if (IsOwnRegularFile(path)) RemoveFile(path);
    }
}

}  // namespace launcher
