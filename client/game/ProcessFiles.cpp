#include "client/game/ProcessFiles.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace korvath {
namespace {

QString& Folder() {
    static QString folder;
    return folder;
}

// The first 4 KB of a small file; "" when it cannot be read. Plain system
// calls: the game watch reads these files for every process.
QByteArray ReadSmall(const QString& path) {
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray bytes(4096, '\0');
    ssize_t got = -1;
    do {
        got = read(fd, bytes.data(), static_cast<size_t>(bytes.size()));
    } while (got < 0 && errno == EINTR);
    close(fd);
    bytes.truncate(got > 0 ? got : 0);
    return bytes;
}

// The state letter of /proc/<pid>/stat comes after the name in parentheses,
// which may itself hold blanks and parentheses; 0 when it cannot be read.
char StateLetter(const QString& pidFolder) {
    const QByteArray stat = ReadSmall(pidFolder + QStringLiteral("/stat"));
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && close + 2 < stat.size() ? stat[close + 2] : '\0';
}

// The fields of /proc/<pid>/stat after the name, from the state letter on.
QList<QByteArray> StatFields(const QString& pidFolder) {
    const QByteArray stat = ReadSmall(pidFolder + QStringLiteral("/stat"));
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : stat.mid(close + 1).simplified().split(' ');
}

}  // namespace

QString ProcessRoot() { return Folder().isEmpty() ? QStringLiteral("/proc") : Folder(); }

void SetProcessRoot(const QString& folder) { Folder() = folder; }

QByteArray LastProcessId() {
    const QByteArray loadavg = ReadSmall(ProcessRoot() + QStringLiteral("/loadavg")).trimmed();
    const qsizetype blank = loadavg.lastIndexOf(' ');
    return blank < 0 ? QByteArray() : loadavg.mid(blank + 1);
}

bool IsPidName(const char* name) {
    if (!name || !*name) return false;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9') return false;
    }
    return true;
}

QString ProgramName(const QString& pidFolder) {
    const QByteArray cmdline = ReadSmall(pidFolder + QStringLiteral("/cmdline"));
    const QByteArray first = cmdline.left(cmdline.indexOf('\0'));
    if (!first.isEmpty()) {
        const QString path = QString::fromLocal8Bit(first);
        return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    }
    return QString::fromLocal8Bit(ReadSmall(pidFolder + QStringLiteral("/comm"))).trimmed();
}

bool IsLiving(const QString& pidFolder) {
    const char state = StateLetter(pidFolder);
    return state != '\0' && state != 'Z';
}

bool IsKernelThread(const QString& pidFolder) {
    constexpr qulonglong kKernelThreadFlag = 0x00200000;  // PF_KTHREAD
    const QList<QByteArray> fields = StatFields(pidFolder);
    return fields.size() > 6 && (fields[6].toULongLong() & kKernelThreadFlag) != 0;
}

bool IsZombie(const QString& pidFolder) { return StateLetter(pidFolder) == 'Z'; }

}  // namespace korvath
