#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace platform::test {

// A small file system of a user's disk, made in an image file and mounted
// through FUSE for as long as this lives; unmounted however the test ends:
// NTFS through ntfs-3g (a Windows partition: no no-replace flag), or exFAT
// through exfat-fuse (a USB stick: no no-replace flag, no hard links, names
// that ignore letter case). exfat-fuse run by root wants a block device, so
// the image is given one on a loop device. Where it cannot be had (no
// /dev/fuse, the programs missing, no loop device, the mount refused),
// Refusal() says why in a line for the test's skip.
class DiskImageMount {
public:
    enum class Kind { Ntfs, Exfat };

    explicit DiskImageMount(Kind kind) {
        const int fuse = open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) {
            refusal_ = QStringLiteral("/dev/fuse cannot be opened (%1): no FUSE here").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        close(fuse);
        const bool ntfs = kind == Kind::Ntfs;
        const QString make = Program(ntfs ? "mkntfs" : "mkfs.exfat");
        const QString mount = Program(ntfs ? "ntfs-3g" : "mount.exfat-fuse");
        if (make.isEmpty() || mount.isEmpty()) {
            refusal_ = ntfs ? QStringLiteral("mkntfs or ntfs-3g is not installed (Debian package ntfs-3g; scripts/install-deps.sh)")
                            : QStringLiteral("mkfs.exfat or mount.exfat-fuse is not installed (Debian packages exfatprogs and "
                                             "exfat-fuse; scripts/install-deps.sh)");
            return;
        }
        // Sparse: only what the file system writes takes room on the disk.
        const QString image = dir_.filePath(QStringLiteral("disk.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64{64} << 20)) {
            refusal_ = QStringLiteral("the image cannot be made: %1").arg(file.errorString());
            return;
        }
        file.close();
        const QStringList makeArguments =
            ntfs ? QStringList{QStringLiteral("-F"), QStringLiteral("-f"), QStringLiteral("-Q"), image} : QStringList{image};
        if (!Run(make, makeArguments)) return;
        QString device = image;
        if (!ntfs && geteuid() == 0) {
            const QString losetup = Program("losetup");
            if (losetup.isEmpty()) {
                refusal_ = QStringLiteral("losetup is not installed (Debian package mount)");
                return;
            }
            QString out;
            if (!Run(losetup, {QStringLiteral("--find"), QStringLiteral("--show"), image}, &out)) return;
            loop_ = out.trimmed();
            device = loop_;
        }
        point_ = dir_.filePath(QStringLiteral("mount"));
        QDir().mkpath(point_);
        mounted_ = Run(mount, {device, point_});
    }
    ~DiskImageMount() {
        if (mounted_) {
            const QByteArray point = QFile::encodeName(point_);
            if (umount2(point.constData(), 0) != 0) umount2(point.constData(), MNT_DETACH);
        }
        if (!loop_.isEmpty()) Run(Program("losetup"), {QStringLiteral("--detach"), loop_});
    }
    DiskImageMount(const DiskImageMount&) = delete;
    DiskImageMount& operator=(const DiskImageMount&) = delete;

    bool Mounted() const { return mounted_; }
    QString Path() const { return point_; }
    QString Refusal() const { return refusal_; }

private:
    static QString Program(const char* name) {
        const QStringList system{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"),
                                 QStringLiteral("/bin")};
        return QStandardPaths::findExecutable(QString::fromLatin1(name), system);
    }
    bool Run(const QString& program, const QStringList& arguments, QString* out = nullptr) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        constexpr int kMilliseconds = 30000;
        if (!process.waitForFinished(kMilliseconds)) {
            process.kill();
            process.waitForFinished();
            refusal_ = QStringLiteral("%1 did not end within %2 s").arg(program).arg(kMilliseconds / 1000);
            return false;
        }
        const QString said = QString::fromLocal8Bit(process.readAll()).trimmed();
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
            if (out) *out = said;
            return true;
        }
        refusal_ = QStringLiteral("%1 refused (exit %2): %3").arg(program).arg(process.exitCode()).arg(said);
        return false;
    }

    QTemporaryDir dir_;
    QString loop_;
    QString point_;
    bool mounted_ = false;
    QString refusal_;
};

}  // namespace platform::test
