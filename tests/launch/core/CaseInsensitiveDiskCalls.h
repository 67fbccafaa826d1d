#pragma once

#include "launch/disk/DiskCalls.h"
#include "tests/platform/paths/CaseInsensitiveDisk.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace launcher::test {

// While it lives, the updater's disk calls, and the program's other file
// steps, find the names below `root` as a disk that ignores letter case
// (exFAT, FAT) finds them (platform::test::CaseInsensitiveDisk): a new name
// that differs from an entry only in case is that entry.
class CaseInsensitiveDiskCalls {
public:
    explicit CaseInsensitiveDiskCalls(const QString& root) : disk_(root) {
        const QString top = QDir::cleanPath(root) + QLatin1Char('/');
        const auto on = [top](const char* path) {
            return QFile::encodeName(platform::test::CaseInsensitiveDisk::Lookup(top, QFile::decodeName(path)));
        };
        const DiskCalls system = SystemDiskCalls();
        DiskCalls& calls = Disk();
        calls.open = [on, system](const char* path, int flags, mode_t mode) {
            return system.open(on(path).constData(), flags, mode);
        };
        calls.rename = [on, system](const char* from, const char* to) {
            return system.rename(on(from).constData(), on(to).constData());
        };
        calls.unlink = [on, system](const char* path) { return system.unlink(on(path).constData()); };
        calls.lstat = [on, system](const char* path, struct stat* info) { return system.lstat(on(path).constData(), info); };
        calls.mkdir = [on, system](const char* path, mode_t mode) { return system.mkdir(on(path).constData(), mode); };
        calls.listFolder = [on, system](const char* path, QList<QByteArray>* names) {
            return system.listFolder(on(path).constData(), names);
        };
    }
    ~CaseInsensitiveDiskCalls() { Disk() = SystemDiskCalls(); }
    CaseInsensitiveDiskCalls(const CaseInsensitiveDiskCalls&) = delete;
    CaseInsensitiveDiskCalls& operator=(const CaseInsensitiveDiskCalls&) = delete;

private:
    platform::test::CaseInsensitiveDisk disk_;
};

}  // namespace launcher::test
