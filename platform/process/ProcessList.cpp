#include "platform/process/ProcessList.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace platform {
namespace {

constexpr qulonglong kKernelThreadFlag = 0x00200000;  // PF_KTHREAD
constexpr int kGroupField = 2;                         // of the fields after the name, the state being 0
constexpr int kFlagsField = 6;
constexpr int kStartTimeField = 19;
constexpr qsizetype kShortNameBytes = 15;              // the kernel's name buffer, less its end

std::function<std::vector<ProcessEntry>()> gLister;
std::function<bool(const ProcessEntry&)> gScope;

QString& Folder() {
    static QString folder;
    return folder;
}

// Entries that must agree on where the next one lies before a listing is
// resumed there: a few by chance agree in any folder.
constexpr int kPairsToTrust = 8;

// Where a listing of the kernel's process folder resumes for the ids from
// `pid` on: `pid + shift`, as its last full listing showed.
std::optional<int64_t>& ResumeShift() {
    static std::optional<int64_t> shift;
    return shift;
}

// The first `limit` bytes of a small file; "" when it cannot be read. Plain
// system calls: the game watch reads these files at every tick.
QByteArray ReadSmall(const QString& path, qsizetype limit = 4096) {
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray bytes(limit, '\0');
    ssize_t got = -1;
    do {
        got = read(fd, bytes.data(), static_cast<size_t>(bytes.size()));
    } while (got < 0 && errno == EINTR);
    close(fd);
    bytes.truncate(got > 0 ? got : 0);
    return bytes;
}

QString PidFolder(int32_t pid) { return ProcessFolder() + QLatin1Char('/') + QString::number(pid); }

// The state letter of a stat line comes after the name in parentheses,
// which may itself hold blanks and parentheses; 0 when it cannot be read.
char StateLetter(const QByteArray& stat, qsizetype close) {
    return close >= 0 && close + 2 < stat.size() ? stat.at(close + 2) : '\0';
}

bool IsPidName(const char* name) {
    if (!name || !*name) return false;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9') return false;
    }
    return true;
}

// The process id a folder entry names; 0 for any other entry.
int32_t PidOf(const dirent* entry) {
    if ((entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) || !IsPidName(entry->d_name)) return 0;
    const long pid = std::strtol(entry->d_name, nullptr, 10);
    return pid > 0 && pid <= INT32_MAX ? static_cast<int32_t>(pid) : 0;
}

}  // namespace

QString ProcessFolder() { return Folder().isEmpty() ? QStringLiteral("/proc") : Folder(); }

void SetProcessFolder(const QString& folder) { Folder() = folder; }

void SetProcessScope(std::function<bool(const ProcessEntry&)> admits) { gScope = std::move(admits); }

std::vector<ProcessFolderEntry> ListProcessFolders() {
    std::vector<ProcessFolderEntry> entries;
    DIR* dir = opendir(QFile::encodeName(ProcessFolder()).constData());
    if (!dir) return entries;
    // Each entry names the place of the one after it: a folder listing in
    // rising ids names `id + shift` for the next id, the same shift for all.
    std::optional<int64_t> shift;
    int pairs = 0;
    bool steady = true;
    int64_t placeOfNext = -1;
    while (const dirent* entry = readdir(dir)) {
        const int64_t place = placeOfNext;
        placeOfNext = -1;
        const int32_t pid = PidOf(entry);
        if (pid == 0) continue;
        if (!entries.empty() && entries.back().pid >= pid) steady = false;
        entries.push_back({pid, entry->d_ino});
        if (place >= 0) {
            if (shift && *shift != place - pid) steady = false;
            shift = place - pid;
            ++pairs;
        }
        placeOfNext = entry->d_off;
    }
    closedir(dir);
    if (Folder().isEmpty()) ResumeShift() = steady && pairs >= kPairsToTrust ? shift : std::nullopt;
    return entries;
}

bool ListProcessFoldersAfter(int32_t after, std::vector<ProcessFolderEntry>& folders) {
    folders.clear();
    const std::optional<int64_t> shift = ResumeShift();
    if (!Folder().isEmpty() || !shift || after < 0) return false;
    DIR* dir = opendir(QFile::encodeName(ProcessFolder()).constData());
    if (!dir) return false;
    seekdir(dir, static_cast<long>(after + 1 + *shift));
    bool inOrder = true;
    while (const dirent* entry = readdir(dir)) {
        const int32_t pid = PidOf(entry);
        if (pid == 0) continue;
        if (pid <= after || (!folders.empty() && folders.back().pid >= pid)) {
            inOrder = false;
            break;
        }
        folders.push_back({pid, entry->d_ino});
    }
    closedir(dir);
    if (!inOrder) folders.clear();
    return inOrder;
}

bool ReadStatus(int32_t pid, ProcessStatus& status) {
    const QByteArray stat = ReadSmall(PidFolder(pid) + QStringLiteral("/stat"));
    const qsizetype close = stat.lastIndexOf(')');
    const qsizetype open = stat.indexOf('(');
    const char state = StateLetter(stat, close);
    if (open < 0 || state == '\0') return false;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    status.shortName = stat.mid(open + 1, close - open - 1);
    status.zombie = state == 'Z';
    status.kernel = fields.size() > kFlagsField && (fields[kFlagsField].toULongLong() & kKernelThreadFlag) != 0;
    status.group = fields.size() > kGroupField ? fields[kGroupField].toInt() : 0;
    status.startTime = fields.size() > kStartTimeField ? fields[kStartTimeField].toULongLong() : 0;
    return true;
}

bool ReadProcess(int32_t pid, ProcessEntry& entry) {
    ProcessStatus status;
    if (!ReadStatus(pid, status)) return false;
    const QByteArray cmdline = ReadSmall(PidFolder(pid) + QStringLiteral("/cmdline"));
    const qsizetype end = cmdline.indexOf('\0');
    const QByteArray argv0 = end < 0 ? cmdline : cmdline.left(end);
    ProcessEntry read;
    read.pid = pid;
    read.zombie = status.zombie;
    read.kernel = status.kernel;
    read.group = status.group;
    read.shortName = status.shortName;
    read.startTime = status.startTime;
    read.program = QString::fromLocal8Bit(argv0);
    if (read.program.isEmpty()) {
        read.name = QString::fromLocal8Bit(status.shortName);
    } else {
        const qsizetype cut = std::max(read.program.lastIndexOf(QLatin1Char('/')), read.program.lastIndexOf(QLatin1Char('\\')));
        read.name = read.program.mid(cut + 1);
    }
    if (gScope && !gScope(read)) return false;
    entry = std::move(read);
    return true;
}

bool ShortNameCanBe(const QByteArray& shortName, const QString& name) {
    if (shortName.isEmpty() || name.isEmpty()) return false;
    // Cut where the kernel cuts, perhaps inside a character: then both end
    // in the same broken piece.
    const QString cut = QString::fromLocal8Bit(name.toLocal8Bit().left(kShortNameBytes));
    return QString::fromLocal8Bit(shortName).compare(cut, Qt::CaseInsensitive) == 0;
}

bool ProcessLives(int32_t pid) {
    const QByteArray stat = ReadSmall(PidFolder(pid) + QStringLiteral("/stat"));
    const char state = StateLetter(stat, stat.lastIndexOf(')'));
    return state != '\0' && state != 'Z';
}

QByteArray BootId() { return ReadSmall(ProcessFolder() + QStringLiteral("/sys/kernel/random/boot_id"), 64).trimmed(); }

int32_t LastProcessId() {
    QByteArray loadavg;
    if (Folder().isEmpty()) {
        // Read at every tick of the game watch: the kernel's file stays open
        // and each read from its start shows it anew.
        static const int kernelFile = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
        char bytes[128];
        const ssize_t got = kernelFile < 0 ? -1 : pread(kernelFile, bytes, sizeof bytes, 0);
        if (got > 0) loadavg = QByteArray(bytes, got).trimmed();
    } else {
        loadavg = ReadSmall(ProcessFolder() + QStringLiteral("/loadavg")).trimmed();
    }
    bool ok = false;
    const int32_t id = loadavg.mid(loadavg.lastIndexOf(' ') + 1).toInt(&ok);
    return ok && id > 0 ? id : 0;
}

std::vector<ProcessEntry> RunningProcesses() {
    if (gLister) return gLister();
    std::vector<ProcessFolderEntry> folders = ListProcessFolders();
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    std::vector<ProcessEntry> entries;
    for (const ProcessFolderEntry& folder : folders) {
        ProcessEntry entry;
        if (ReadProcess(folder.pid, entry)) entries.push_back(std::move(entry));
    }
    return entries;
}

void SetProcessLister(std::function<std::vector<ProcessEntry>()> lister) { gLister = std::move(lister); }

}  // namespace platform
