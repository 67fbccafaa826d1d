#include "launch/core/PackageRelease.h"

#include "client/support/NumberText.h"
#include "launch/core/DeletionPatterns.h"
#include "launch/core/PackageContent.h"
#include "launch/core/PackageFolder.h"
#include "launch/core/UpdateFiles.h"
#include "launch/core/UpdateLog.h"
#include "launch/core/UpdateState.h"
#include "launch/core/UpdaterShell.h"
#include "launch/core/UpdaterSwap.h"
#include "launch/disk/DiskCalls.h"
#include "launch/disk/OwnRecord.h"
#include "launch/disk/ReplacingFile.h"
#include "platform/events/DoEvents.h"
#include "platform/ini/IniDocument.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/RegularFile.h"
#include "platform/paths/SystemWords.h"
#include "platform/paths/WholeFile.h"
#include "platform/text/Gbk.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher {
namespace {

const QString kPreparing = QStringLiteral("准备释放数据文件...");
const QString kReleasing = QStringLiteral("正在释放文件：");
const QString kInUse = QStringLiteral("您有程序正在使用:%1 无法完成更新。");
const QString kInUseTitle = QStringLiteral("请关闭游戏再升级");
const QString kDamaged = QStringLiteral("补丁包已损坏：%1");
// The package is there but this account cannot read it: the system's reason.
const QString kCannotRead = QStringLiteral("无法读取更新包：%1（%2），请到官网下载最新版本！");
const QString kUnreadableTitle = QStringLiteral("Korvath对战平台");
// The program's own reasons, as the user reads them.
const QString kPackageUnreadable = QStringLiteral("无法读取补丁包");
const QString kUnknown = QStringLiteral("未知错误");
// A deletion in the program folder itself, as the user is told of it.
const QString kProgramFolderWords = QStringLiteral("程序文件夹");

const QString kCompressedSuffix = QStringLiteral(".xxx");
// The updater's own entry, as a package names it.
const QString kUpdaterEntry = QStringLiteral("launch");
const QString kUpdaterCompressedEntry = QStringLiteral("launch.xxx");
const QString kVersionFile = QStringLiteral("ver.ini");
const QString kPackageReleaseTempIni = QStringLiteral("tmpb.ini");

constexpr qint64 kCopyPiece = 64 * 1024;

// A name of the package that is not followed where it leads.
void LogRefused(const QString& where, const QString& what, const QString& reason) {
    UpdateLog(where, QStringLiteral("refused %1: %2").arg(what, reason));
}

QString Unified(const QString& entry) {
    QString unified = entry;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return unified;
}

QString ValueOf(const platform::IniDocument& ini, const QString& section, const QString& key) {
    return PackageRelease::TrimFixedString(ini.Value(section, key).value_or(QString())).trimmed();
}

// The section's "num"; 0 when it is missing, no number or below 0.
int CountOf(const platform::IniDocument& ini, const QString& section) {
    return std::max(0, korvath::ReadNumber<int32_t>(ValueOf(ini, section, QStringLiteral("num"))).value_or(0));
}

// The entries the section's list holds among the positions its "num"
// counts, in order: a position without its line is no entry, so a count far
// beyond the lines costs nothing.
QStringList EntriesOf(const platform::IniDocument& ini, const QString& section) {
    QStringList entries = ini.NumberedValues(section, CountOf(ini, section));
    for (QString& entry : entries) entry = PackageRelease::TrimFixedString(entry).trimmed();
    return entries;
}

bool IsUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder learns of an error only as it decodes.
    const QString text = utf8(bytes);
    return !utf8.hasError();
}

// A path as the disk spells it, for the log and the user: as text when it
// is UTF-8, else with each byte beyond ASCII written as "\xNN".
QString Shown(const QByteArray& path) {
    if (IsUtf8(path)) return QString::fromUtf8(path);
    QString shown;
    for (const char byte : path) {
        const auto value = static_cast<unsigned char>(byte);
        shown += value < 0x80 ? QString(QLatin1Char(byte)) : QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
    }
    return shown;
}

bool IsUpdaterEntry(const QString& name) {
    const QString unified = Unified(name);
    return unified == kUpdaterEntry || unified == kUpdaterCompressedEntry;
}

}  // namespace

PackageRelease::PackageRelease(UpdaterShell& shell, std::function<bool()> ended)
    : shell_(shell), ended_(std::move(ended)) {}

QString PackageRelease::TrimFixedString(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    QString kept = nul < 0 ? text : text.left(nul);
    qsizetype first = 0;
    qsizetype last = kept.size();
    while (first < last && kept.at(first) == QLatin1Char(' ')) ++first;
    while (last > first && kept.at(last - 1) == QLatin1Char(' ')) --last;
    return kept.mid(first, last - first);
}

QString PackageRelease::Folder() const { return platform::ProgramFolder(); }

QString PackageRelease::NameInFolder(const QString& path) const {
    return QDir(Folder()).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

std::optional<PackageRelease::Landing> PackageRelease::LandingOf(PackageFolder& folder, const QString& name,
                                                                 Refusal* refusal) {
    const std::optional<QString> target = folder.EntryPath(name, refusal);
    if (!target) return std::nullopt;
    Landing landing;
    landing.target = *target;
    landing.compressed = name.endsWith(kCompressedSuffix);
    landing.landing = landing.compressed ? target->chopped(kCompressedSuffix.size()) : *target;
    return landing;
}

QStringList PackageRelease::EarlierTemporaries(const QString& folder, const QByteArray& iniBlock) {
    const platform::IniDocument ini = platform::IniDocument::FromBytes(iniBlock);
    // A package listing more files than its block holds was refused before
    // anything was written.
    if (CountOf(ini, QStringLiteral("file")) > kMaxListEntries) return {};
    QStringList temporaries;
    // Names removed by guess: none through a link that leads out, not even
    // the user's own.
    PackageFolder names(folder, PackageFolder::Links::Inside);
    for (const QString& name : EntriesOf(ini, QStringLiteral("file"))) {
        const std::optional<Landing> landing = LandingOf(names, name);
        if (!landing) continue;
        const QString written = IsUpdaterEntry(name) ? StagedUpdaterPath(folder) : landing->landing;
        if (landing->compressed) {
            temporaries << landing->target << landing->target + ReplacingFile::kSuffix
                        << written + cls_ZrZip::kTemporarySuffix;
        } else {
            temporaries << written + ReplacingFile::kSuffix;
        }
        // The new updater, once written, waits for its record.
        if (IsUpdaterEntry(name)) temporaries << written << StagedRecordPath(folder) + ReplacingFile::kSuffix;
    }
    // The version is written while "tmpb.ini" is still there.
    if (!ValueOf(ini, QStringLiteral("version"), QStringLiteral("ver")).isEmpty()) {
        temporaries << FileIn(folder, kVersionFile) + ReplacingFile::kSuffix;
    }
    return temporaries;
}

PackageRelease::Outcome PackageRelease::ReleasePackage(const QString& path, qint64 length) {
    package_.close();
    package_.setFileName(path);
    // A package this account cannot read is not damaged: the system says why.
    const int fd = Disk().open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) return Unreadable(path, errno);
    struct stat info {};
    const int error = ::fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    if (error != 0) {
        ::close(fd);
        return Unreadable(path, error);
    }
    // Only what this account stored, and no other account could have
    // changed, is released.
    QString words;
    if (const QString why = WhyNotSealed(path, info, &words); !why.isEmpty()) {
        ::close(fd);
        UpdateLog(QStringLiteral("ReleasePackage"), QStringLiteral("passed over %1: %2; it is not released").arg(path, why));
        shell_.ShowMessage(kCannotRead.arg(NameInFolder(path), words), UpdaterShell::Icon::Information, kUnreadableTitle);
        return Outcome::Failed;
    }
    if (!package_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Unreadable(path, EIO);
    }
    if (package_.size() != length) {
        package_.close();
        return Fail(path, QStringLiteral("it holds %1 bytes, not %2 as offered").arg(package_.size()).arg(length));
    }

    // The INI block; bytes beyond the end of the package read as zeros.
    const qint64 iniBytes = kIniBlocks * kPackageBlock;
    package_.seek(kIniBlock * kPackageBlock);
    QByteArray block = package_.read(iniBytes);
    if (block.size() < std::min(iniBytes, std::max<qint64>(0, length - kIniBlock * kPackageBlock))) {
        package_.close();
        return Unreadable(path, EIO);
    }
    block.append(QByteArray(iniBytes - block.size(), '\0'));
    staged_.clear();
    failures_.clear();
    // The package is checked whole before anything is written, against the
    // version the program folder has now; "ver.ini" is read as every small
    // file is, through the link rule and within its bound.
    const QString versionPath = FileIn(Folder(), kVersionFile);
    const platform::OwnFile installed = platform::ReadOwnFile(versionPath);
    std::optional<VersionFile> versionFile;
    if (installed.bytes) versionFile.emplace(*installed.bytes);
    QString reason;
    std::optional<PackageTable> table =
        PackageTable::Read(block, package_.size(), versionFile ? versionFile->Version() : QString(), reason);
    if (!table) {
        package_.close();
        return Fail(path, reason);
    }
    table_ = std::move(*table);
    // A version that cannot be recorded would have the same package released
    // again at every start, over files already new.
    Refusal refusal;
    const std::optional<QByteArray> recorded = RecordedVersionFile(installed, versionFile, refusal);
    if (!recorded) {
        package_.close();
        Failed(QStringLiteral("ReleasePackage"), QStringLiteral("cannot record the version in ") + versionPath, versionPath,
               refusal);
        return Incomplete();
    }
    recordedVersion_ = *recorded;
    // The names of a package of thousands of files are looked up in a few
    // folders: each folder is listed once, and the listing takes in what
    // the release makes there.
    const platform::FolderListings listings;
    names_.emplace(Folder());
    // A package that no start could release whole goes now, before a file
    // of it is written, rather than failing halfway at every start.
    const PackageContent::Verdict content = PackageContent::Check(package_, table_, *names_);
    if (content.readError != 0) {
        package_.close();
        return Unreadable(path, content.readError);
    }
    if (!content.refusal.isEmpty()) {
        package_.close();
        return Fail(path, content.refusal);
    }
    journal_ = std::make_unique<TemporaryJournal>(Folder());
    if (!journal_->Open()) {
        // Nothing may be made that a start after a kill would not know of.
        // The user is told of the first file the release could not update:
        // the journal is the updater's own.
        package_.close();
        QString first = table_.files.isEmpty() ? QString() : table_.files.first().name;
        if (first.endsWith(kCompressedSuffix)) first.chop(kCompressedSuffix.size());
        Failed(QStringLiteral("ReleasePackage"), QStringLiteral("cannot record the release's temporaries"),
               FileIn(Folder(), TemporaryJournal::kName), {journal_->ErrorString(), journal_->Words()},
               first.isEmpty() ? kVersionFile : first);
        return Incomplete();
    }
    WriteTempIni(block);
    UpdateRun().PackageVersion = table_.version;
    shell_.ShowProgress(QString(), 0);
    shell_.SetStatus(kPreparing);
    return ReleaseFiles();
}

void PackageRelease::PlaceFiles() {
    files_.clear();
    for (const PackageTable::File& file : table_.files) {
        FileEntry entry;
        entry.name = file.name;
        entry.length = file.length;
        entry.block = file.block;
        // A refused entry still takes its blocks, so the next file starts
        // where the package put it.
        entry.paths = LandingOf(*names_, entry.name, &entry.refused);
        entry.updater = IsUpdaterEntry(entry.name);
        files_ << entry;
    }
}

PackageRelease::Outcome PackageRelease::ReleaseFiles() {
    for (const QString& folder : table_.folders) {
        // A folder not made is no failure of its own: a file the package
        // lists in it is.
        Refusal refusal;
        const std::optional<QString> path = names_->EntryPath(folder, &refusal);
        if (!path) {
            LogRefused(QStringLiteral("ReleaseFiles"), QStringLiteral("the folder \"%1\"").arg(folder), refusal.reason);
            continue;
        }
        // One level only: a folder listed before its parent is not made.
        QString reason;
        const QFileInfo made(*path);
        if (made.exists()) continue;
        if (MakeFolder(*path, &reason)) {
            platform::FolderListings::Added(made.absolutePath(), made.fileName());
        } else {
            UpdateLog(QStringLiteral("ReleaseFiles"), QStringLiteral("cannot make the folder %1: %2").arg(*path, reason));
        }
    }
    // A name is looked up once the folders are made, as Windows would find
    // it: "Data\\a.bin" lands in the folder the list made as "data".
    PlaceFiles();
    const int count = static_cast<int>(files_.size());
    for (int i = 0; i < count; ++i) {
        const FileEntry& entry = files_[i];
        if (!entry.paths) {
            // A file refused is a file not written.
            QString name = entry.name;
            if (name.endsWith(kCompressedSuffix)) name.chop(kCompressedSuffix.size());
            Refused(QStringLiteral("ReleaseFiles"), QStringLiteral("the file \"%1\"").arg(entry.name), name, entry.refused);
            continue;
        }
        const QString& target = entry.paths->target;
        const QString& landing = entry.paths->landing;
        if (QFileInfo(target).isDir()) return InUse(target);
        if (entry.paths->compressed && QFileInfo(landing).isDir()) return InUse(landing);

        shell_.SetFixedStatus(kReleasing + entry.name);
        Refusal refusal;
        // The new updater waits under a name of its own until the release is done.
        const QString written = entry.updater ? ReserveStaged(refusal) : landing;
        if (written.isEmpty() || !ReleaseFile(entry, written, refusal)) {
            if (entry.updater && !written.isEmpty()) RemoveFile(written);
            CannotWrite(entry, landing, refusal);
        } else if (entry.updater) {
            if (RecordStagedUpdater(Folder(), written, journal_.get(), &refusal.reason, &refusal.words)) {
                staged_ = written;
            } else {
                // Without its record no start would take it for ours.
                RemoveFile(written);
                CannotWrite(entry, StagedRecordPath(Folder()), refusal);
            }
        }
        shell_.ShowProgress(QString(), double(i + 1) / count);
        platform::DoEvents();
        if (ended_()) return Outcome::Closed;
    }
    package_.close();
    RegisterComponents();
    return FinishRelease();
}

QString PackageRelease::ReserveStaged(Refusal& refusal) {
    // One an earlier release left waiting is replaced; no record vouches for
    // a name until the new one is whole.
    if (IsRecordedStagedUpdater(Folder())) RemoveFile(RecordedStagedPath(Folder()));
    ForgetStagedUpdater(Folder());
    QString staged;
    const int fd = MakeExclusiveFile(StagedUpdaterPath(Folder()), journal_.get(), &staged, &refusal.reason, &refusal.words,
                                     Access::OwnerWrites);
    if (fd < 0) return {};
    ::close(fd);
    return staged;
}

ReplacingFile::Options PackageRelease::WriteOptions(const FileEntry& entry) const {
    ReplacingFile::Options options;
    options.journal = journal_.get();
    if (entry.updater) {
        options.modeOf = FileIn(Folder(), kUpdaterEntry);
        options.executable = true;
        // The start that finishes the swap runs it: no other account may
        // write it while it waits (UpdaterSwap).
        options.access = Access::OwnerWrites;
    }
    return options;
}

bool PackageRelease::ReleaseFile(const FileEntry& entry, const QString& written, Refusal& refusal) {
    if (!entry.paths->compressed) return WriteFile(entry, written, WriteOptions(entry), refusal);
    // The FMZ file is a temporary of its own: the listed name is not touched.
    const QString fmz = WriteFmz(entry, refusal);
    if (fmz.isEmpty()) return false;
    const bool expanded = Expand(fmz, written, WriteOptions(entry), refusal);
    QString removal;
    if (!RemoveFile(fmz, &removal)) {
        UpdateLog(QStringLiteral("ReleaseFiles"), QStringLiteral("cannot delete %1: %2").arg(fmz, removal));
    }
    return expanded;
}

bool PackageRelease::WriteFile(const FileEntry& entry, const QString& path, const ReplacingFile::Options& options,
                               Refusal& refusal) {
    ReplacingFile out(path, options);
    if (!out.Open()) {
        refusal = {out.ErrorString(), out.Words()};
        return false;
    }
    package_.seek(entry.block * kPackageBlock);
    for (qint64 left = entry.length; left > 0;) {
        const QByteArray piece = package_.read(std::min(left, kCopyPiece));
        if (piece.isEmpty()) {
            refusal = {QStringLiteral("the package could not be read: %1").arg(package_.errorString()), kPackageUnreadable};
            return false;
        }
        if (!out.Write(piece.constData(), piece.size())) {
            refusal = {out.ErrorString(), out.Words()};
            return false;
        }
        left -= piece.size();
    }
    // A file that cannot be replaced stays as it was.
    if (out.Commit()) return true;
    refusal = {out.ErrorString(), out.Words()};
    return false;
}

QString PackageRelease::WriteFmz(const FileEntry& entry, Refusal& refusal) {
    QString fmz;
    const int fd = MakeExclusiveFile(entry.paths->target + ReplacingFile::kSuffix, journal_.get(), &fmz, &refusal.reason,
                                     &refusal.words, WriteOptions(entry).access);
    if (fd < 0) return {};
    package_.seek(entry.block * kPackageBlock);
    bool written = true;
    for (qint64 left = entry.length; left > 0 && written;) {
        const QByteArray piece = package_.read(std::min(left, kCopyPiece));
        if (piece.isEmpty()) {
            refusal = {QStringLiteral("the package could not be read: %1").arg(package_.errorString()), kPackageUnreadable};
            written = false;
        } else {
            written = WriteAll(fd, piece.constData(), piece.size(), refusal.reason, &refusal.words);
            left -= piece.size();
        }
    }
    ::close(fd);
    if (written) return fmz;
    RemoveFile(fmz);
    return {};
}

bool PackageRelease::Expand(const QString& fmz, const QString& path, const ReplacingFile::Options& options,
                            Refusal& refusal) {
    zip_.SetInputFileName(fmz);
    zip_.SetOutputFileName(path);
    zip_.SetIsCompress(false);
    zip_.SetOutputOptions(options);
    if (zip_.BeginProcss()) return true;
    const FmzStatus& error = zip_.LastError();
    refusal.reason = QString::fromStdString(error.reason);
    if (!error.diskReason.empty()) {
        refusal.words = QString::fromStdString(error.diskReason);
    } else if (!error.words.empty()) {
        refusal.words = QString::fromStdString(error.words);
    } else {
        refusal.words = cls_ZrZip::ErrorText(static_cast<int>(error.error));
        if (refusal.words.isEmpty()) refusal.words = kUnknown;
    }
    return false;
}

void PackageRelease::CannotWrite(const FileEntry& entry, const QString& path, const Refusal& refusal) {
    QString name = entry.name;
    if (entry.paths->compressed) name.chop(kCompressedSuffix.size());
    Failed(QStringLiteral("ReleaseFiles"), QStringLiteral("cannot write ") + path, path, refusal, name);
}

void PackageRelease::Refused(const QString& where, const QString& what, const QString& name, const Refusal& refusal) {
    LogRefused(where, what, refusal.reason);
    failures_ << Failure{Folder() + QLatin1Char('/') + Unified(name), name, refusal.reason, refusal.words};
}

void PackageRelease::Failed(const QString& where, const QString& what, const QString& path, const Refusal& refusal,
                            const QString& name) {
    UpdateLog(where, what + QStringLiteral(": ") + refusal.reason);
    failures_ << Failure{path, name.isEmpty() ? NameInFolder(path) : name, refusal.reason, refusal.words};
}

void PackageRelease::RegisterComponents() {
    // Nothing is registered on this system: the files stay where they were
    // released, in the program folder.
    for (const auto& [section, entries] : {std::pair{QStringLiteral("reggame"), table_.reggame},
                                           std::pair{QStringLiteral("regsys"), table_.regsys}}) {
        for (const QString& entry : entries) {
            const QString what = QStringLiteral("\"%1\" of section %2").arg(entry, section);
            Refusal refusal;
            if (names_->EntryPath(entry, &refusal)) {
                UpdateLog(QStringLiteral("RegisterComponents"), what + QStringLiteral(" left unregistered: nothing to register here"));
            } else {
                LogRefused(QStringLiteral("RegisterComponents"), what, refusal.reason);
            }
        }
    }
}

PackageRelease::Outcome PackageRelease::FinishRelease() {
    // Nothing goes that a file not yet in place might still need.
    if (failures_.isEmpty() && !DeleteListed()) return Outcome::Closed;
    if (!failures_.isEmpty()) {
        DiscardStaged();
        return Incomplete();
    }
    // The new updater is in place before the version says the package is:
    // a version recorded beside the old updater would never be offered again.
    const bool restart = !staged_.isEmpty();
    if (restart) {
        Refusal refusal;
        if (!MoveStagedUpdater(Folder(), &refusal.reason, &refusal.words)) {
            const QString updater = FileIn(Folder(), kUpdaterEntry);
            Failed(QStringLiteral("FinishRelease"),
                   QStringLiteral("the new updater waits as %1 for the next start: cannot move it over %2")
                       .arg(staged_, updater),
                   updater, refusal, kUpdaterEntry);
            // It is left on purpose: the journal need not wait for its removal.
            if (journal_) journal_->Disown(staged_);
            return Incomplete();
        }
    }
    // A new updater already in place is not started when the version cannot
    // be recorded: it would release the same package again and again.
    if (!WriteVersion()) return Incomplete();
    RemoveTempIni();
    EndJournal();
    platform::DoEvents();
    if (ended_()) return Outcome::Closed;
    return restart ? Outcome::Restart : Outcome::Released;
}

bool PackageRelease::DeleteListed() {
    // Each folder is listed once and its names matched against all of its
    // patterns at once: a package naming thousands of files to delete costs
    // what one naming a few costs per name.
    struct Folder {
        QString named;  // as the user is told of it
        QStringList sought;  // the patterns' names, for the log
        DeletionPatterns patterns;
    };
    QStringList order;
    QHash<QString, Folder> folders;
    for (const QString& pattern : table_.kills) {
        Refusal refusal;
        const std::optional<QString> path = names_->PatternPath(pattern, &refusal);
        if (!path) {
            Refused(QStringLiteral("FinishRelease"), QStringLiteral("to delete \"%1\"").arg(pattern), pattern, refusal);
            continue;
        }
        const QFileInfo info(*path);
        auto folder = folders.find(info.absolutePath());
        if (folder == folders.end()) {
            order << info.absolutePath();
            const qsizetype cut = Unified(pattern).lastIndexOf(QLatin1Char('/'));
            folder = folders.insert(info.absolutePath(), Folder{cut < 0 ? kProgramFolderWords : pattern.left(cut), {}, {}});
        }
        folder->sought << info.fileName();
        folder->patterns.Add(info.fileName());
    }
    // A deletion refused is one not done: nothing goes.
    if (!failures_.isEmpty()) return true;
    for (const QString& path : order) {
        const Folder& folder = folders[path];
        const QByteArray folderBytes = QFile::encodeName(path);
        QList<QByteArray> names;
        if (Disk().listFolder(folderBytes.constData(), &names) != 0) {
            // A folder that is not there holds nothing to delete; one that
            // cannot be read may: the deletion is not done, and the user is
            // told of the folder, not of a pattern.
            const int error = errno;
            if (error == ENOENT || error == ENOTDIR) continue;
            Failed(QStringLiteral("FinishRelease"),
                   QStringLiteral("cannot look for %1 in %2").arg(folder.sought.join(QStringLiteral(", ")), path), path,
                   {SystemReason(error), platform::SystemWords(error)}, folder.named);
            continue;
        }
        // Names beginning with "." are not looked at. A name is matched as
        // text but deleted by the bytes the disk gave: one that is not UTF-8
        // (a map named in GBK) has no text that spells it again.
        for (const QByteArray& match : names) {
            if (match.startsWith('.')) continue;
            // A name that is not UTF-8 (a map stored under its GBK bytes) is
            // matched by its GBK reading too.
            if (!folder.patterns.Matches(QFile::decodeName(match)) &&
                (IsUtf8(match) || !folder.patterns.Matches(platform::FromGbkMarked(match)))) {
                continue;
            }
            const QByteArray file = folderBytes + '/' + match;
            struct stat info {};
            if (::stat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            QString reason;
            if (!RemoveFile(file, &reason)) {
                const QString shown = Shown(file);
                Failed(QStringLiteral("FinishRelease"), QStringLiteral("cannot delete ") + shown, shown, {reason, reason});
            }
        }
        platform::DoEvents();
        if (ended_()) return false;
    }
    return true;
}

std::optional<QByteArray> PackageRelease::RecordedVersionFile(const platform::OwnFile& installed,
                                                              const std::optional<VersionFile>& file,
                                                              Refusal& refusal) const {
    const QString path = FileIn(Folder(), kVersionFile);
    if (!file) {
        const QString why =
            installed.error.isEmpty() ? QString::fromLocal8Bit(std::strerror(installed.errorNumber)) : installed.error;
        refusal = {QStringLiteral("cannot read %1: %2").arg(path, why), platform::OpenWords(path, installed.errorNumber)};
        return std::nullopt;
    }
    // The file's other keys stay as they are, and so do its other bytes.
    QByteArray bytes = file->With(table_.version);
    // One the next start could not read would leave the install without
    // a version to ask about.
    if (bytes.size() > platform::kMostSmallFileBytes) {
        refusal = {QStringLiteral("with the version %1 it would hold %2 bytes, more than the %3 a start reads")
                       .arg(table_.version)
                       .arg(bytes.size())
                       .arg(platform::kMostSmallFileBytes),
                   platform::SystemWords(EFBIG)};
        return std::nullopt;
    }
    return bytes;
}

bool PackageRelease::WriteVersion() {
    const QString path = FileIn(Folder(), kVersionFile);
    // A link keeps pointing at the file, which is the one replaced.
    const QString written = platform::WholeFile::WrittenFile(path);
    ReplacingFile out(written, ReplacingFile::Options::RecordedIn(journal_.get()));
    if (!out.Open() || !out.Write(recordedVersion_.constData(), recordedVersion_.size()) || !out.Commit()) {
        Failed(QStringLiteral("FinishRelease"), QStringLiteral("cannot write ") + path, path, {out.ErrorString(), out.Words()});
        return false;
    }
    return true;
}

PackageRelease::Outcome PackageRelease::Incomplete() {
    RemoveTempIni();
    EndJournal();
    UpdateLog(QStringLiteral("FinishRelease"),
              QStringLiteral("%1 step(s) of the release failed; the version stays at %2, so that the next start "
                             "releases the package again")
                  .arg(failures_.size())
                  .arg(UpdateRun().LocalVersion));
    platform::DoEvents();
    if (ended_()) return Outcome::Closed;
    return Outcome::Incomplete;
}

void PackageRelease::WriteTempIni(const QByteArray& block) {
    QString reason;
    QString words;
    const int fd = MakeExclusiveFile(FileIn(Folder(), kPackageReleaseTempIni), journal_.get(), &tempIni_, &reason, &words,
                                     Access::OwnerWrites);
    if (fd >= 0) {
        const bool written = WriteAll(fd, block.constData(), block.size(), reason);
        ::close(fd);
        if (written) return;
        RemoveFile(tempIni_);
    }
    tempIni_.clear();
    UpdateLog(QStringLiteral("ReleasePackage"), QStringLiteral("cannot write %1: %2").arg(FileIn(Folder(), kPackageReleaseTempIni), reason));
}

void PackageRelease::RemoveTempIni() {
    if (tempIni_.isEmpty()) return;
    QString reason;
    if (!RemoveFile(tempIni_, &reason)) {
        UpdateLog(QStringLiteral("FinishRelease"), QStringLiteral("cannot delete %1: %2").arg(tempIni_, reason));
    }
    tempIni_.clear();
}

void PackageRelease::EndJournal() {
    if (!journal_) return;
    if (!journal_->Finish()) UpdateLog(QStringLiteral("FinishRelease"), journal_->ErrorString());
    journal_.reset();
}

void PackageRelease::DiscardStaged() {
    if (staged_.isEmpty()) return;
    RemoveFile(staged_);
    ForgetStagedUpdater(Folder());
    staged_.clear();
}

PackageRelease::Outcome PackageRelease::InUse(const QString& path) {
    package_.close();
    RemoveTempIni();
    DiscardStaged();
    EndJournal();
    shell_.ShowMessage(kInUse.arg(QDir::toNativeSeparators(path)), UpdaterShell::Icon::None, kInUseTitle);
    return Outcome::Stopped;
}

PackageRelease::Outcome PackageRelease::Fail(const QString& path, const QString& reason) {
    // A damaged package would be found complete and refused again at every
    // start: it goes, so that the next run fetches it anew.
    if (RemoveFile(path)) {
        UpdateLog(QStringLiteral("ReleasePackage"), QStringLiteral("cannot release %1: %2; deleted it").arg(path, reason));
    } else {
        UpdateLog(QStringLiteral("ReleasePackage"), QStringLiteral("cannot release %1: %2").arg(path, reason));
    }
    shell_.ShowMessage(kDamaged.arg(QDir::toNativeSeparators(path)), UpdaterShell::Icon::None, QString());
    return Outcome::Failed;
}

PackageRelease::Outcome PackageRelease::Unreadable(const QString& path, int error) {
    UpdateLog(QStringLiteral("ReleasePackage"), QStringLiteral("cannot read %1: %2").arg(path, SystemReason(error)));
    shell_.ShowMessage(kCannotRead.arg(NameInFolder(path), platform::OpenWords(path, error)), UpdaterShell::Icon::Information,
                       kUnreadableTitle);
    return Outcome::Failed;
}

}  // namespace launcher
