#include "platform/process/ProcessList.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace platform {
namespace {

std::function<std::vector<ProcessEntry>()> gLister;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString LastPart(const QByteArray& path) {
    const QString text = QString::fromLocal8Bit(path);
    const qsizetype cut = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    return text.mid(cut + 1);
}

}  // namespace

bool ReadProcessEntry(const QString& procFolder, int32_t pid, ProcessEntry& entry) {
    const QString folder = procFolder + QLatin1Char('/') + QString::number(pid);
    const QByteArray stat = ReadAll(folder + QStringLiteral("/stat"));
    // "pid (comm) S ...": the state follows the last ")", as comm may hold any byte.
    const qsizetype close = stat.lastIndexOf(')');
    const qsizetype open = stat.indexOf('(');
    if (close < 0 || open < 0 || close + 2 >= stat.size()) return false;
    entry.pid = pid;
    entry.zombie = stat.at(close + 2) == 'Z';
    const QByteArray cmdline = ReadAll(folder + QStringLiteral("/cmdline"));
    const QByteArray argv0 = cmdline.left(cmdline.indexOf('\0') < 0 ? cmdline.size() : cmdline.indexOf('\0'));
    entry.name = argv0.isEmpty() ? QString::fromLocal8Bit(stat.mid(open + 1, close - open - 1)) : LastPart(argv0);
    return true;
}

std::vector<ProcessEntry> RunningProcesses() {
    if (gLister) return gLister();
    std::vector<int32_t> pids;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool number = false;
        const int32_t pid = name.toInt(&number);
        if (number && pid > 0) pids.push_back(pid);
    }
    std::sort(pids.begin(), pids.end());
    std::vector<ProcessEntry> entries;
    for (const int32_t pid : pids) {
        ProcessEntry entry;
        if (ReadProcessEntry(QStringLiteral("/proc"), pid, entry)) entries.push_back(entry);
    }
    return entries;
}

void SetProcessLister(std::function<std::vector<ProcessEntry>()> lister) { gLister = std::move(lister); }

}  // namespace platform
