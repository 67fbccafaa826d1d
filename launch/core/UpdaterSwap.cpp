#include "launch/core/UpdaterSwap.h"

#include "client/support/NumberText.h"
#include "launch/core/Md5Files.h"
#include "launch/core/UpdateFiles.h"
#include "launch/disk/DiskCalls.h"
#include "launch/disk/OwnRecord.h"
#include "launch/disk/RegularFile.h"
#include "launch/disk/ReplacingFile.h"
#include "platform/ini/IniDocument.h"
#include "platform/paths/GroupAccess.h"
#include "platform/paths/ProgramPaths.h"

#include <QFileInfo>
#include <cerrno>
#include <optional>

namespace launcher {
namespace {

const QString kSection = QStringLiteral("launch.new");
// A record is a few short lines; anything longer is not one.
constexpr qint64 kMaxRecord = 1024;
// The program's own reasons, as the user reads them.
const QString kNoStagedUpdater = QStringLiteral("新的更新程序不见了");
const QString kNotAFile = QStringLiteral("不是普通文件");
const QString kNotReleased = QStringLiteral("新的更新程序已被改动");

// Says why, for the log and in the user's words.
bool Refuse(QString* error, const QString& reason, QString* words, const QString& said) {
    if (error) *error = reason;
    if (words) *words = said;
    return false;
}

struct Staged {
    qint64 size = -1;
    QString md5;
    QString name;  // the file's name in the program folder
};

// The size and MD5 of `path` when it is a plain file that could be read
// whole; `error` is the errno value of a read that failed (0: no such file),
// `why` why the file does not count.
std::optional<Staged> Measure(const QString& path, int* error = nullptr, QString* why = nullptr) {
    if (error) *error = 0;
    // Only this account's file that no other account may write: another
    // account's is not the release's, and one others may write may not be
    // by the time it runs.
    const QFileInfo info(path);
    if (!IsSealedOwnFile(path, why)) return std::nullopt;
    const std::optional<QString> md5 = MD5OfFile(path, error);
    if (!md5) return std::nullopt;
    return Staged{info.size(), *md5, info.fileName()};
}

std::optional<Staged> ReadRecord(const QString& folder, QString* why = nullptr) {
    // Only a record this account or root wrote, and no other account may
    // write, vouches for a file.
    const std::optional<QByteArray> bytes = ReadOwnRecord(StagedRecordPath(folder), kMaxRecord, why);
    if (!bytes) return std::nullopt;
    const platform::IniDocument record = platform::IniDocument::FromBytes(*bytes);
    const std::optional<int64_t> size =
        korvath::ReadNumber<int64_t>(record.Value(kSection, QStringLiteral("size")).value_or(QString()));
    const QString md5 = record.Value(kSection, QStringLiteral("md5")).value_or(QString());
    const QString name = record.Value(kSection, QStringLiteral("name")).value_or(QFileInfo(StagedUpdaterPath(folder)).fileName());
    // Only a name beside the updater.
    if (!size || md5.isEmpty() || !platform::IsPlainName(name) || name == QLatin1String("launch")) {
        if (why) *why = QStringLiteral("it is no record of a new updater");
        return std::nullopt;
    }
    return Staged{*size, md5, name};
}

}  // namespace

QString StagedUpdaterPath(const QString& folder) { return folder + QStringLiteral("/launch.new"); }
QString StagedRecordPath(const QString& folder) { return folder + QStringLiteral("/launch.new.md5"); }

QString RecordedStagedPath(const QString& folder) {
    const std::optional<Staged> recorded = ReadRecord(folder);
    return recorded ? folder + QLatin1Char('/') + recorded->name : QString();
}

bool RecordStagedUpdater(const QString& folder, const QString& staged, TemporaryJournal* journal, QString* error,
                         QString* words) {
    int unread = 0;
    const std::optional<Staged> measured = Measure(staged, &unread);
    // A file whose digest could not be taken is not vouched for: no start
    // would take it for the release's.
    if (!measured && unread != 0) {
        return Refuse(error, QStringLiteral("cannot read %1: %2").arg(staged, SystemReason(unread)), words,
                      SystemReason(unread));
    }
    if (!measured) return Refuse(error, QStringLiteral("there is no %1").arg(staged), words, kNoStagedUpdater);
    if (HoldsOtherThanFile(StagedRecordPath(folder))) {
        return Refuse(error, QStringLiteral("%1 is not a regular file").arg(StagedRecordPath(folder)), words,
                      QFileInfo(StagedRecordPath(folder)).fileName() + kNotAFile);
    }
    platform::IniDocument record;
    record.SetValue(kSection, QStringLiteral("name"), measured->name);
    record.SetValue(kSection, QStringLiteral("size"), QString::number(measured->size));
    record.SetValue(kSection, QStringLiteral("md5"), measured->md5);
    const QByteArray bytes = record.ToBytes();
    ReplacingFile::Options options = ReplacingFile::Options::RecordedIn(journal);
    options.access = Access::OwnerWrites;
    ReplacingFile file(StagedRecordPath(folder), options);
    if (file.Open() && file.Write(bytes.constData(), bytes.size()) && file.Commit()) return true;
    return Refuse(error, file.ErrorString(), words, file.Words());
}

bool ForgetStagedUpdater(const QString& folder) {
    const QString record = StagedRecordPath(folder);
    return IsOwnRegularFile(record) && RemoveFile(record);
}

bool IsRecordedStagedUpdater(const QString& folder) { return ReadRecord(folder) && StagedUpdaterDoubt(folder).isEmpty(); }

QString StagedUpdaterDoubt(const QString& folder) {
    QString why;
    const std::optional<Staged> recorded = ReadRecord(folder, &why);
    if (!recorded) return why.isEmpty() ? QString() : QStringLiteral("its record %1: %2").arg(StagedRecordPath(folder), why);
    const QString path = folder + QLatin1Char('/') + recorded->name;
    const std::optional<Staged> staged = Measure(path, nullptr, &why);
    if (!staged) return why.isEmpty() ? QStringLiteral("%1 is not there").arg(path) : QStringLiteral("%1: %2").arg(path, why);
    if (recorded->size == staged->size && recorded->md5.compare(staged->md5, Qt::CaseInsensitive) == 0) return {};
    return QStringLiteral("%1 is not as its record notes it").arg(path);
}

bool MoveStagedUpdater(const QString& folder, QString* error, QString* words) {
    const QString staged = RecordedStagedPath(folder);
    if (!IsRecordedStagedUpdater(folder)) {
        return Refuse(error,
                      QStringLiteral("%1 is not the one a release wrote").arg(staged.isEmpty() ? StagedUpdaterPath(folder) : staged),
                      words, kNotReleased);
    }
    // The running updater keeps its own copy open; the new one takes its name.
    const QString updater = FileIn(folder, QStringLiteral("launch"));
    QString reason;
    if (!RenameFile(staged, updater, &reason)) return Refuse(error, reason, words, reason);
    // Written by its owner alone while it waited, it takes its place with the
    // access the folder gives its group.
    platform::GiveFolderGroupAccess(updater);
    ForgetStagedUpdater(folder);
    return true;
}

}  // namespace launcher
