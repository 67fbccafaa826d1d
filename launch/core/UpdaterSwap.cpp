#include "launch/core/UpdaterSwap.h"

#include "client/support/NumberText.h"
#include "launch/core/Md5Files.h"
#include "launch/core/UpdateFiles.h"
#include "launch/disk/DiskCalls.h"
#include "launch/disk/RegularFile.h"
#include "launch/disk/ReplacingFile.h"
#include "platform/ini/IniDocument.h"
#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>

namespace launcher {
namespace {

const QString kSection = QStringLiteral("launch.new");
// A record is a few short lines; anything longer is not one.
constexpr qint64 kMaxRecord = 1024;

struct Staged {
    qint64 size = -1;
    QString md5;
    QString name;  // the file's name in the program folder
};

// The size and MD5 of `path` when it is a plain file.
std::optional<Staged> Measure(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink()) return std::nullopt;
    return Staged{info.size(), MD5OfFile(path), info.fileName()};
}

std::optional<Staged> ReadRecord(const QString& folder) {
    const std::optional<QByteArray> bytes = ReadRegularFile(StagedRecordPath(folder), kMaxRecord);
    if (!bytes) return std::nullopt;
    const platform::IniDocument record = platform::IniDocument::FromBytes(*bytes);
    const std::optional<int64_t> size =
        korvath::ReadNumber<int64_t>(record.Value(kSection, QStringLiteral("size")).value_or(QString()));
    const QString md5 = record.Value(kSection, QStringLiteral("md5")).value_or(QString());
    const QString name = record.Value(kSection, QStringLiteral("name")).value_or(QFileInfo(StagedUpdaterPath(folder)).fileName());
    // Only a name beside the updater.
    if (!size || md5.isEmpty() || !platform::IsPlainName(name) || name == QLatin1String("launch")) return std::nullopt;
    return Staged{*size, md5, name};
}

}  // namespace

QString StagedUpdaterPath(const QString& folder) { return folder + QStringLiteral("/launch.new"); }
QString StagedRecordPath(const QString& folder) { return folder + QStringLiteral("/launch.new.md5"); }

QString RecordedStagedPath(const QString& folder) {
    const std::optional<Staged> recorded = ReadRecord(folder);
    return recorded ? folder + QLatin1Char('/') + recorded->name : QString();
}

bool RecordStagedUpdater(const QString& folder, const QString& staged, TemporaryJournal* journal, QString* error) {
    const std::optional<Staged> measured = Measure(staged);
    if (!measured) {
        if (error) *error = QStringLiteral("there is no %1").arg(staged);
        return false;
    }
    if (HoldsOtherThanFile(StagedRecordPath(folder))) {
        if (error) *error = QStringLiteral("%1 is not a regular file").arg(StagedRecordPath(folder));
        return false;
    }
    platform::IniDocument record;
    record.SetValue(kSection, QStringLiteral("name"), measured->name);
    record.SetValue(kSection, QStringLiteral("size"), QString::number(measured->size));
    record.SetValue(kSection, QStringLiteral("md5"), measured->md5);
    const QByteArray bytes = record.ToBytes();
    ReplacingFile file(StagedRecordPath(folder), ReplacingFile::Options::RecordedIn(journal));
    if (file.Open() && file.Write(bytes.constData(), bytes.size()) && file.Commit()) return true;
    if (error) *error = file.ErrorString();
    return false;
}

bool ForgetStagedUpdater(const QString& folder) {
    const QString record = StagedRecordPath(folder);
    return QFileInfo::exists(record) && !HoldsOtherThanFile(record) && RemoveFile(record);
}

bool IsRecordedStagedUpdater(const QString& folder) {
    const std::optional<Staged> recorded = ReadRecord(folder);
    const std::optional<Staged> staged =
        recorded ? Measure(folder + QLatin1Char('/') + recorded->name) : std::nullopt;
    return staged && recorded->size == staged->size && recorded->md5.compare(staged->md5, Qt::CaseInsensitive) == 0;
}

bool MoveStagedUpdater(const QString& folder, QString* error) {
    const QString staged = RecordedStagedPath(folder);
    if (!IsRecordedStagedUpdater(folder)) {
        if (error) *error = QStringLiteral("%1 is not the one a release wrote").arg(staged.isEmpty() ? StagedUpdaterPath(folder) : staged);
        return false;
    }
    // The running updater keeps its own copy open; the new one takes its name.
    const QString updater = FileIn(folder, QStringLiteral("launch"));
    if (Disk().rename(QFile::encodeName(staged).constData(), QFile::encodeName(updater).constData()) != 0) {
        if (error) *error = SystemReason(errno);
        return false;
    }
    ForgetStagedUpdater(folder);
    return true;
}

}  // namespace launcher
