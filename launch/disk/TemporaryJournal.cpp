/*
 * Keeps a log of temporary file names in a folder, so that a later start can tell which leftovers
 * a killed run made. Open writes the mark under a passing name and moves it into place; Record and
 * Disown then append plus and minus lines through Append, while outstanding_ holds the same
 * balance in memory. MakeExclusiveFile, when given a journal, records a name before it makes the
 * file, and the scheme rests on that order. A run that ends in order calls Finish to delete the
 * journal; after a kill, Find works out the balance again from the lines.
 */
#include "launch/disk/TemporaryJournal.h"

#include "launch/disk/DiskCalls.h"
#include "launch/disk/OwnRecord.h"
#include "launch/disk/ReplacingFile.h"
#include "platform/paths/NoReplaceRename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cerrno>
#include <unistd.h>

namespace launcher {
namespace {

// Find compares these bytes exactly: with another mark, journals left by earlier runs would be
// passed over and their temporaries would stay.
const QByteArray kMark = "korvath launch journal\n";
// The names of a series tried before giving up.
constexpr int kSeriesNames = 100;
// A journal records a few names for each file of a package; one larger than
// this is not one of ours.
constexpr qint64 kMaxJournal = qint64{256} << 20;
const QString kNoFreeName = QStringLiteral("找不到可用的临时文件名");

// For n = 1 the base itself, for n = 2 "launch.journal-2"; the pattern in Find has to match what
// this makes.
QString SeriesName(const QString& base, int n) { return n == 1 ? base : base + QLatin1Char('-') + QString::number(n); }

}  // namespace

const QString TemporaryJournal::kName = QStringLiteral("launch.journal");

TemporaryJournal::TemporaryJournal(QString folder) : folder_(std::move(folder)) {}

TemporaryJournal::~TemporaryJournal() { Close(); }

// Resetting fd_ makes a second call harmless, as when the destructor runs after Finish.
void TemporaryJournal::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool TemporaryJournal::Open() {
    Close();
    error_.clear();
    words_.clear();
    const QString base = folder_ + QLatin1Char('/') + kName;
    QString copy;
    int fd = -1;
    for (int attempt = 0; attempt < kSeriesNames && fd < 0; ++attempt) {
        // A name of the program's own mark, so that the start-up sweep knows
        // a journal killed before it had its name.
        copy = base + ReplacingFile::MarkedSuffix();
        fd = CreateNewFile(copy, Access::OwnerWrites);
        // Another random suffix helps only against a name already taken; any other error would
        // come back, and errno must reach the message below unchanged.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        words_ = SystemReason(errno);
        error_ = QStringLiteral("cannot make %1: %2").arg(copy, words_);
        return false;
    }
    QString reason;
    // The mark goes in before the rename, so a journal under its final name already starts with
    // it.
    if (!WriteAll(fd, kMark.constData(), kMark.size(), reason, &words_)) {
        error_ = QStringLiteral("cannot write %1: %2").arg(copy, reason);
        ::close(fd);
        RemoveFile(copy);
        return false;
    }
    for (int n = 1; n <= kSeriesNames; ++n) {
        const QString name = SeriesName(base, n);
        const platform::RenameOutcome renamed = platform::NoReplaceRename(copy, name);
        if (renamed.ok()) {
            // The descriptor follows the file, not its name, so later records go on into the
            // renamed journal.
            fd_ = fd;
            path_ = name;
            return true;
        }
        if (!renamed.TargetExists()) {
            error_ = renamed.reason;
            words_ = SystemReason(renamed.error);
            break;
        }
    }
    // No reason was set in the loop, so all hundred names were taken.
    if (error_.isEmpty()) {
        error_ = QStringLiteral("no free name for %1").arg(base);
        words_ = kNoFreeName;
    }
    ::close(fd);
    RemoveFile(copy);
    return false;
}

bool TemporaryJournal::Record(const QString& path) {
    if (!Append('+', path)) return false;
    // Counted, not just noted: a name given up to someone else may be recorded again on a later
    // try.
    ++outstanding_[path];
    return true;
}

bool TemporaryJournal::Disown(const QString& path) {
    if (!Append('-', path)) return false;
    if (--outstanding_[path] <= 0) outstanding_.remove(path);
    return true;
}

bool TemporaryJournal::Append(char kind, const QString& path) {
    if (fd_ < 0) {
        if (error_.isEmpty()) {
            error_ = QStringLiteral("the journal is not open");
            words_ = QStringLiteral("无法记录临时文件");
        }
        return false;
    }
    // A sign, the path relative to the folder, and a newline: "/g/a.dat.launch-tmp" in folder "/g"
    // gives "+a.dat.launch-tmp".
    const QByteArray line = kind + QFile::encodeName(QDir(folder_).relativeFilePath(path)) + '\n';
    QString reason;
    if (WriteAll(fd_, line.constData(), line.size(), reason, &words_)) return true;
    // A line cut short would run into the next one.
    error_ = QStringLiteral("cannot write %1: %2").arg(path_, reason);
    // With fd_ at -1 later calls fail at the top and keep this first error, so MakeExclusiveFile
    // makes no file that went unrecorded.
    Close();
    return false;
}

bool TemporaryJournal::Finish() {
    const bool open = fd_ >= 0;
    Close();
    if (!open) return true;
    // A file of ours that could not be removed is the next start's to remove.
    for (auto name = outstanding_.cbegin(); name != outstanding_.cend(); ++name) {
        struct stat info {};
        // lstat does not follow links, and a folder or link under the name does not hold the
        // journal back. A committed temporary was renamed away, so its name is gone too.
        if (Disk().lstat(QFile::encodeName(name.key()).constData(), &info) == 0 && S_ISREG(info.st_mode)) {
            error_ = QStringLiteral("%1 stays for the next start: %2 is still there").arg(path_, name.key());
            return false;
        }
    }
    outstanding_.clear();
    if (RemoveFile(path_, &words_)) return true;
    error_ = QStringLiteral("cannot delete %1: %2").arg(path_, words_);
    return false;
}

TemporaryJournal::Left TemporaryJournal::Find(const QString& folder) {
    static const QRegularExpression journalName(QStringLiteral("^launch\\.journal(-[0-9]+)?$"));
    Left left;
    const QDir top(folder);
    for (const QString& name : top.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!journalName.match(name).hasMatch()) continue;
        QString why;
        const std::optional<QByteArray> bytes = ReadOwnRecord(top.filePath(name), kMaxJournal, &why);
        if (!bytes || !bytes->startsWith(kMark)) {
            if (bytes) why = QStringLiteral("it is no journal of the updater");
            if (!why.isEmpty()) left.passed << QStringLiteral("%1: %2").arg(top.filePath(name), why);
            continue;
        }
        left.journals << top.filePath(name);
        QStringList recorded;
        // Declared inside the loop, so one journal's minus lines cannot cancel records of another.
        QHash<QString, int> disowned;
        // A last line without its end was cut short by the kill.
        const QList<QByteArray> lines = bytes->mid(kMark.size()).split('\n');
        // Stopping before the last piece drops the cut line; in a whole journal that piece is just
        // the empty text after the final newline.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QByteArray& line = lines.at(i);
            if (line.size() < 2) continue;
            const QString path = top.filePath(QFile::decodeName(line.mid(1)));
            if (line.at(0) == '+') recorded << path;
            if (line.at(0) == '-') ++disowned[path];
        }
        // A minus cancels one plus of the same path, earliest first: "+a", "-a", "+a" leaves a
        // once, from the second record.
        for (const QString& path : recorded) {
            const auto found = disowned.find(path);
            if (found != disowned.end() && found.value() > 0) {
                --found.value();
                continue;
            }
            left.recorded << path;
        }
    }
    return left;
}

int MakeExclusiveFile(const QString& base, TemporaryJournal* journal, QString* made, QString* reason, QString* words,
                      Access access) {
    for (int n = 1; n <= kSeriesNames; ++n) {
        const QString name = SeriesName(base, n);
        // Looking first spares the journal a plus and a minus for names plainly taken; the
        // exclusive creation below still decides.
        if (NameTaken(name)) continue;
        // A kill between this and the creation leaves a record of a file that was not made; the
        // other order could leave a file no journal names.
        if (journal && !journal->Record(name)) {
            *reason = journal->ErrorString();
            *words = journal->Words();
            return -1;
        }
        const int fd = CreateNewFile(name, access);
        if (fd >= 0) {
            *made = name;
            return fd;
        }
        // The record may stand here: no file was made, so Finish finds nothing under the name to
        // wait for.
        if (errno != EEXIST) {
            *reason = *words = SystemReason(errno);
            return -1;
        }
        // Made by someone else since the look.
        if (journal && !journal->Disown(name)) {
            *reason = journal->ErrorString();
            *words = journal->Words();
            return -1;
        }
    }
    *reason = QStringLiteral("no free name for %1").arg(base);
    *words = kNoFreeName;
    return -1;
}

}  // namespace launcher
