#include "launch/core/FailedRelease.h"

#include "client/support/NumberText.h"
#include "launch/disk/DiskCalls.h"
#include "launch/disk/RegularFile.h"
#include "platform/ini/IniDocument.h"
#include "platform/paths/WholeFile.h"

#include <optional>

namespace launcher {
namespace {

const QString kSection = QStringLiteral("failed");
// A note is a few short lines; anything longer is not one.
constexpr qint64 kMaxNote = 1024;

}  // namespace

QString FailedReleasePath(const QString& folder) { return folder + QStringLiteral("/launch.failed"); }

bool FailedBefore(const QString& folder, const QString& name, qint64 length) {
    const std::optional<QByteArray> bytes = ReadRegularFile(FailedReleasePath(folder), kMaxNote);
    if (!bytes) return false;
    const platform::IniDocument note = platform::IniDocument::FromBytes(*bytes);
    const std::optional<int64_t> noted =
        korvath::ReadNumber<int64_t>(note.Value(kSection, QStringLiteral("length")).value_or(QString()));
    return note.Value(kSection, QStringLiteral("package")) == name && noted == length;
}

bool NoteFailedRelease(const QString& folder, const QString& name, qint64 length, QString* error) {
    const QString path = FailedReleasePath(folder);
    if (HoldsOtherThanFile(path)) {
        if (error) *error = QStringLiteral("%1 is not a regular file").arg(path);
        return false;
    }
    platform::IniDocument note;
    note.SetValue(kSection, QStringLiteral("package"), name);
    note.SetValue(kSection, QStringLiteral("length"), QString::number(length));
    platform::WholeFile file(path);
    if (file.Open() && file.Write(note.ToBytes()) && file.Commit()) return true;
    if (error) *error = file.ErrorString();
    return false;
}

void ForgetFailedRelease(const QString& folder) {
    if (!HoldsOtherThanFile(FailedReleasePath(folder))) RemoveFile(FailedReleasePath(folder));
}

}  // namespace launcher
