#pragma once

#include "tests/platform/paths/CaseInsensitiveDisk.h"
#include "tests/platform/paths/DiskImageMount.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <ostream>
#include <string>

namespace platform::test {

// The disks a user's files may be on: one that tells letter case apart; one
// that ignores it (exFAT, FAT), played on the first (CaseInsensitiveDisk),
// also as FUSE gives it, remembering the names it looked up; and a real exFAT
// one, which ignores case and refuses the no-replace flag and hard links by
// itself.
enum class Disk { Plain, IgnoresCase, RemembersNames, Exfat };

inline std::string DiskWords(Disk disk) {
    switch (disk) {
        case Disk::Plain: return "";
        case Disk::IgnoresCase: return "IgnoringCase";
        case Disk::RemembersNames: return "IgnoringCaseRememberingNames";
        case Disk::Exfat: return "ExfatMount";
    }
    return "Unknown";
}
inline void PrintTo(Disk disk, std::ostream* out) { *out << (disk == Disk::Plain ? "Plain" : DiskWords(disk)); }

// A temporary folder on one of those disks, removed with everything in it
// (and the disk unmounted) when this goes.
class DiskFolder {
public:
    explicit DiskFolder(Disk disk)
        : mount_(disk == Disk::Exfat ? std::make_unique<DiskImageMount>(DiskImageMount::Kind::Exfat) : nullptr),
          dir_((mount_ && mount_->Mounted() ? mount_->Path() : QDir::tempPath()) + QStringLiteral("/korvath-XXXXXX")) {
        if (disk == Disk::IgnoresCase && dir_.isValid()) ignoring_ = std::make_unique<CaseInsensitiveDisk>(dir_.path());
        if (disk == Disk::RemembersNames && dir_.isValid()) {
            ignoring_ = std::make_unique<CaseInsensitiveDisk>(dir_.path(), CaseInsensitiveDisk::Memory::RenamedNames);
        }
    }

    // Why the folder cannot be had on this machine, for the test's skip
    // line; empty when it is there.
    QString Refusal() const {
        if (mount_ && !mount_->Mounted()) return QStringLiteral("no exFAT mount: ") + mount_->Refusal();
        return dir_.isValid() ? QString() : dir_.errorString();
    }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    std::unique_ptr<DiskImageMount> mount_;
    QTemporaryDir dir_;
    std::unique_ptr<CaseInsensitiveDisk> ignoring_;
};

}  // namespace platform::test
