#include "platform/process/ProcessList.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The process folder, kept open: a read of one process's file walks from it
// (openat) instead of from the root. -1 until first needed, and again once
// the folder changes.
int& KeptFolder() {
    static int descriptor = -1;
    return descriptor;
}

int FolderDescriptor() {
    int& kept = KeptFolder();
    if (kept < 0) kept = open(QFile::encodeName(ProcessFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return kept;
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

// Reads the file `name` of process `pid` into `buffer`, as far as it fits,
// with no allocation: the game watch reads one or two of these per process
// that starts. The count of bytes read; -1 when the file cannot be opened.
ssize_t ReadProcessFile(int32_t pid, const char* name, char* buffer, size_t size) {
    char path[32];
    std::snprintf(path, sizeof path, "%d/%s", static_cast<int>(pid), name);
    const int fd = openat(FolderDescriptor(), path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    ssize_t got = -1;
    do {
        got = read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    close(fd);
    return got < 0 ? 0 : got;
}

// A status line is far shorter: the fields read end with the 22nd.
constexpr size_t kStatBytes = 1024;
// argv[0] is at most a path's length.
constexpr size_t kCommandLineBytes = 4096;

// Reads a status line: the short name between the first "(" and the last
// ")" (a name may itself hold blanks and parentheses), then the fields after
// it, the state letter being field 0. False when it holds no state.
bool ParseStatus(const char* stat, size_t size, ProcessStatus& status) {
    const char* end = stat + size;
    const char* open = static_cast<const char*>(std::memchr(stat, '(', size));
    const char* close = static_cast<const char*>(memrchr(stat, ')', size));
    if (!open || !close || close < open || end - close < 3 || close[2] == '\0') return false;
    const char state = close[2];
    status.shortName = QByteArray(open + 1, close - open - 1);
    status.zombie = state == 'Z';
    status.kernel = false;
    status.group = 0;
    status.startTime = 0;
    int field = 0;
    for (const char* at = close + 3; at < end && field < kStartTimeField;) {
        if (std::isspace(static_cast<unsigned char>(*at))) {
            ++at;
            continue;
        }
        ++field;
        uint64_t value = 0;
        for (; at < end && *at >= '0' && *at <= '9'; ++at) value = value * 10 + static_cast<uint64_t>(*at - '0');
        while (at < end && !std::isspace(static_cast<unsigned char>(*at))) ++at;
        if (field == kGroupField) status.group = value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
        if (field == kFlagsField) status.kernel = (value & kKernelThreadFlag) != 0;
        if (field == kStartTimeField) status.startTime = value;
    }
    return true;
}

// Names the process from its command line (argv[0]'s last part), or, where
// that is empty, from its short name. False when it lies outside the scope.
bool NameFromCommandLine(const char* cmdline, ssize_t size, ProcessEntry& entry) {
    const char* argvEnd = size > 0 ? static_cast<const char*>(std::memchr(cmdline, '\0', static_cast<size_t>(size))) : cmdline;
    const qsizetype length = size > 0 ? (argvEnd ? argvEnd - cmdline : size) : 0;
    entry.program = QString::fromLocal8Bit(cmdline, length);
    if (entry.program.isEmpty()) {
        entry.name = QString::fromLocal8Bit(entry.shortName);
    } else {
        const qsizetype cut = std::max(entry.program.lastIndexOf(QLatin1Char('/')), entry.program.lastIndexOf(QLatin1Char('\\')));
        entry.name = entry.program.mid(cut + 1);
    }
    return !gScope || gScope(entry);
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

void SetProcessFolder(const QString& folder) {
    Folder() = folder;
    if (KeptFolder() >= 0) close(KeptFolder());
    KeptFolder() = -1;
}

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
    char stat[kStatBytes];
    const ssize_t got = ReadProcessFile(pid, "stat", stat, sizeof stat);
    return got > 0 && ParseStatus(stat, static_cast<size_t>(got), status);
}

bool ReadProcess(int32_t pid, ProcessEntry& entry) {
    ProcessStatus status;
    if (!ReadStatus(pid, status)) return false;
    char cmdline[kCommandLineBytes];
    const ssize_t got = ReadProcessFile(pid, "cmdline", cmdline, sizeof cmdline);
    ProcessEntry read;
    read.pid = pid;
    read.zombie = status.zombie;
    read.kernel = status.kernel;
    read.group = status.group;
    read.shortName = std::move(status.shortName);
    read.startTime = status.startTime;
    if (!NameFromCommandLine(cmdline, got, read)) return false;
    entry = std::move(read);
    return true;
}

bool ReadProgram(ProcessEntry& entry) {
    char cmdline[kCommandLineBytes];
    const ssize_t got = ReadProcessFile(entry.pid, "cmdline", cmdline, sizeof cmdline);
    if (got <= 0 || cmdline[0] == '\0') return false;
    ProcessEntry read = entry;
    if (!NameFromCommandLine(cmdline, got, read)) return false;
    entry = std::move(read);
    return true;
}

QString ShortNameOf(const QString& name) {
    // Cut where the kernel cuts, perhaps inside a character: then a short
    // name read back ends in the same broken piece.
    return QString::fromLocal8Bit(name.toLocal8Bit().left(kShortNameBytes));
}

bool ShortNameCanBe(const QByteArray& shortName, const QString& name) {
    if (shortName.isEmpty() || name.isEmpty()) return false;
    return QString::fromLocal8Bit(shortName).compare(ShortNameOf(name), Qt::CaseInsensitive) == 0;
}

bool ProcessLives(int32_t pid) {
    ProcessStatus status;
    return ReadStatus(pid, status) && !status.zombie;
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
