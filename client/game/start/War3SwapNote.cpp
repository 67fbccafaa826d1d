/*
 * Keeps a swap's record as one JSON file in War3's folder and tells whether the process that made
 * it still runs. On disk the changes carry bare file names and the token stands once for them all;
 * reading turns the names into paths under the folder and gives each entry the token, and writing
 * takes both off again. A failed read is told in the returned contents, a failed write in error_,
 * which each write resets first. Writing no entries removes the file.
 */
#include "client/game/start/War3SwapNote.h"

#include "client/support/ErrorLog.h"
#include "platform/paths/FileChanges.h"
#include "platform/paths/SystemWords.h"
#include "platform/paths/WholeFile.h"
#include "platform/process/ProcessList.h"
#include "platform/userdata/LinkRule.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvath {
namespace {

using Entry = SwapJournal::Entry;

// Read and Write meet on this name: were it changed, a record already on disk would read as having
// no token, and one with changes would count as damaged.
const QString kSwapKey = QStringLiteral("swap");
const QString kMakerKey = QStringLiteral("maker");
const QString kChangesKey = QStringLiteral("changes");
const QString kUidKey = QStringLiteral("uid");
const QString kPidKey = QStringLiteral("pid");
const QString kStartKey = QStringLiteral("start");
const QString kBootKey = QStringLiteral("boot");
const QString kRecordKey = QStringLiteral("record");
const QString kWorkingKey = QStringLiteral("working");
const QString kBackupKey = QStringLiteral("backup");
const QString kTemporaryKey = QStringLiteral("temporary");

// The record is small; a file far larger is none of ours.
constexpr qint64 kMostNoteBytes = 1 << 20;

// Without a slash lastIndexOf gives -1, so the whole text is the name.
QString NameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// A name of the folder itself: nothing that leads elsewhere.
bool PlainName(const QString& name) {
    // A zero character would end the path early in a system call, which would then act on another
    // name than the one checked.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

}  // namespace

// Trailing slashes go so that joined paths hold a single one; "/" alone stays.
War3SwapNote::War3SwapNote(QString folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.endsWith(QLatin1Char('/'))) folder_.chop(1);
}

QString War3SwapNote::FileName() { return QStringLiteral("korvath-swap.json"); }

QString War3SwapNote::Path() const { return folder_ + QLatin1Char('/') + FileName(); }

War3SwapNote::Contents War3SwapNote::Read() const {
    Contents contents;
    // Starts from fresh contents, so entries read before the fault do not survive: if change 3 is
    // bad, changes 1 and 2 are dropped too.
    const auto damaged = [&](const QString& why) {
        contents = Contents{};
        contents.state = State::Damaged;
        contents.damage = why;
        WriteLog(QStringLiteral("War3 folder record \"%1\" is damaged (%2); what it holds is not known").arg(Path(), why));
        return contents;
    };
    if (const int refused = SwapJournal::RefusedRead(Path()); refused != 0) {
        contents.state = State::Unreadable;
        contents.error = refused;
        return contents;
    }
    std::string why;
    const int fd = platform::userdata::OpenOwnFile(QFile::encodeName(Path()).toStdString(), O_RDONLY, 0, &why);
    if (fd < 0) {
        const int error = errno;
        // Only a plain ENOENT means no record; with a reason in `why` it falls through to
        // Unreadable.
        if (error == ENOENT && why.empty()) return contents;
        // These errors tell of what stands at the name, such as a link or a folder, so it is
        // damage; others, such as EACCES, leave the contents unknown for now.
        if (error == ELOOP || error == EINVAL || error == ENXIO || error == EISDIR) return damaged(QString::fromStdString(why));
        contents.state = State::Unreadable;
        contents.error = error;
        return contents;
    }
    QByteArray bytes;
    char buffer[65536];
    // Whose file it is says whose evidence it is.
    struct stat info {};
    // Asked of the open descriptor, not the path, so the owner belongs to the very file whose
    // bytes are read, even if the name is replaced meanwhile.
    int error = fstat(fd, &info) == 0 ? 0 : errno;
    while (error == 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        bytes.append(buffer, got);
        // Stops at the first chunk past the limit, so at most 1048576 + 65536 bytes are held; a
        // file of exactly 1048576 bytes still passes.
        if (bytes.size() > kMostNoteBytes) break;
    }
    ::close(fd);
    if (error != 0) {
        contents.state = State::Unreadable;
        contents.error = error;
        return contents;
    }
    if (bytes.size() > kMostNoteBytes) return damaged(QStringLiteral("it holds more than %1 bytes").arg(kMostNoteBytes));
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (!document.isObject()) {
        return damaged(parse.error != QJsonParseError::NoError ? parse.errorString() : QStringLiteral("not a record"));
    }
    const QJsonObject object = document.object();
    contents.state = State::Whole;
    contents.owner = info.st_uid;
    contents.token = object.value(kSwapKey).toString().toLatin1();
    const QJsonObject maker = object.value(kMakerKey).toObject();
    // Missing fields become 0 or empty. A negative start is raised to 0, not known, because the
    // unsigned cast would make it a huge value that matches no process.
    contents.maker = {static_cast<uint32_t>(maker.value(kUidKey).toInteger()),
                      static_cast<int32_t>(maker.value(kPidKey).toInteger()),
                      static_cast<uint64_t>(std::max<qint64>(maker.value(kStartKey).toInteger(), 0)),
                      maker.value(kBootKey).toString().toLatin1(), maker.value(kRecordKey).toString()};
    const QJsonArray changes = object.value(kChangesKey).toArray();
    // A record without changes may lack both token and maker and is still whole.
    if (!changes.isEmpty() && (contents.token.isEmpty() || contents.maker.pid <= 0))
        return damaged(QStringLiteral("its changes name no swap or maker"));
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const QJsonObject change = changes.at(i).toObject();
        const std::optional<Entry> entry = SwapJournal::FromJson(change);
        if (!entry) return damaged(QStringLiteral("change %1 is not whole").arg(i + 1));
        Entry here = *entry;
        // Names stay in their folder: one that leads elsewhere is no record of ours.
        for (QString* path : {&here.working, &here.backup, &here.temporary, &here.aside}) {
            // A name that is not set stays empty; PlainName would refuse it.
            if (path->isEmpty()) continue;
            if (!PlainName(*path)) return damaged(QStringLiteral("change %1 names \"%2\", not a name of its folder").arg(i + 1).arg(*path));
            *path = folder_ + QLatin1Char('/') + *path;
        }
        here.token = contents.token;
        contents.entries.append(here);
    }
    return contents;
}

bool War3SwapNote::Write(const Contents& contents) const {
    error_ = 0;
    if (contents.entries.isEmpty()) {
        // A record already gone is as good as removed.
        if (platform::RemoveFile(Path()) || errno == ENOENT) return true;
        error_ = errno;
        WriteLog(QStringLiteral("War3 folder record \"%1\" not removed: %2").arg(Path(), platform::SystemWords(error_)));
        return false;
    }
    QJsonObject object;
    object.insert(kSwapKey, QString::fromLatin1(contents.token));
    object.insert(kMakerKey, QJsonObject{{kUidKey, static_cast<qint64>(contents.maker.uid)},
                                         {kPidKey, contents.maker.pid},
                                         {kStartKey, static_cast<qint64>(contents.maker.start)},
                                         {kBootKey, QString::fromLatin1(contents.maker.boot)},
                                         {kRecordKey, contents.maker.record}});
    QJsonArray changes;
    for (const Entry& entry : contents.entries) {
        // Works on a copy, so the caller's entries keep their paths and token. Entries must lie
        // directly in this folder: only the last part of a path is written, and Read puts it back
        // under folder_.
        Entry named = entry;
        named.token.clear();
        for (QString* path : {&named.working, &named.backup, &named.temporary, &named.aside}) {
            if (!path->isEmpty()) *path = NameOf(*path);
        }
        changes.append(SwapJournal::ToJson(named));
    }
    object.insert(kChangesKey, changes);
    // Every client reads the record, but only the account whose file it is
    // writes into it: in a folder everyone may write with the sticky bit,
    // where no account may remove another's files, a record others could
    // edit in place would have this account's client remove or rename its
    // files at their word.
    platform::WholeFile file(Path());
    if (!file.Open() || !file.SetOwnerWritesOnly() || !file.Write(QJsonDocument(object).toJson(QJsonDocument::Indented)) ||
        !file.Commit()) {
        // EIO stands in when the failure has no system error, so LastError is never 0 after a
        // failed write.
        error_ = file.SystemError() != 0 ? file.SystemError() : EIO;
        WriteLog(QStringLiteral("War3 folder record \"%1\" not written: %2").arg(Path(), file.ErrorString()));
        return false;
    }
    return true;
}

War3SwapNote::Maker War3SwapNote::ThisProcess(const QString& record) {
    // Read once a process (a child made by fork is a process of its own).
    static int32_t pid = 0;
    static uint64_t start = 0;
    // After a fork the child inherits the parent's values, but its pid differs, so it reads its
    // own start time.
    if (pid != static_cast<int32_t>(getpid())) {
        pid = static_cast<int32_t>(getpid());
        platform::ProcessStatus status;
        start = platform::ReadStatus(pid, status) ? status.startTime : 0;
    }
    return {static_cast<uint32_t>(geteuid()), pid, start, platform::BootId(), record};
}

bool War3SwapNote::IsThisProcess(const Maker& maker) {
    const Maker self = ThisProcess(maker.record);
    // The pid alone is not enough: ids are reused, and after a reboot the same id and start ticks
    // can come again.
    return maker.pid == self.pid && maker.start == self.start && maker.boot == self.boot;
}

bool War3SwapNote::Contents::OfThisAccount() const {
    return state == State::Whole && platform::userdata::IsThisAccount(owner) && platform::userdata::IsThisAccount(maker.uid);
}

// Where the facts are missing the maker counts as running, so its swap is not taken for an
// abandoned one.
bool War3SwapNote::Runs(const Maker& maker) {
    if (IsThisProcess(maker)) return true;
    const QByteArray boot = platform::BootId();
    // Decided before the process is looked up: after a reboot, whatever has that id now is not the
    // maker.
    if (!maker.boot.isEmpty() && !boot.isEmpty() && maker.boot != boot) return false;
    if (maker.pid <= 0) return false;
    platform::ProcessStatus status;
    if (!platform::ReadStatus(maker.pid, status)) return !platform::userdata::IsThisAccount(maker.uid);
    if (status.zombie) return false;
    // With a recorded start of 88000, a process of the same id that started at 95000 is a later
    // one, and the maker has ended. A start of 0 on either side proves nothing.
    return maker.start == 0 || status.startTime == 0 || status.startTime == maker.start;
}

// 16 random bytes give 32 hex digits, which pass unchanged through the Latin-1 conversions of Read
// and Write.
QByteArray War3SwapNote::NewToken() {
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes.toHex();
}

}  // namespace korvath
