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

namespace korvath::test {

// A small NTFS file system, made in an image file with mkntfs and mounted
// through ntfs-3g (FUSE) for as long as this lives; unmounted however the
// test ends. Where it cannot be had (no /dev/fuse, the programs missing, the
// mount refused), Refusal() says why in a line for the test's skip.
class NtfsMount {
public:
    NtfsMount() {
        const int fuse = open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) {
            refusal_ = QStringLiteral("/dev/fuse cannot be opened (%1): no FUSE here for ntfs-3g")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        close(fuse);
        const QStringList system{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"),
                                 QStringLiteral("/bin")};
        const QString mkntfs = QStandardPaths::findExecutable(QStringLiteral("mkntfs"), system);
        const QString ntfs3g = QStandardPaths::findExecutable(QStringLiteral("ntfs-3g"), system);
        if (mkntfs.isEmpty() || ntfs3g.isEmpty()) {
            refusal_ = QStringLiteral("mkntfs or ntfs-3g is not installed (Debian package ntfs-3g; scripts/install-deps.sh)");
            return;
        }
        // Sparse: only what the file system writes takes room on the disk.
        const QString image = dir_.filePath(QStringLiteral("ntfs.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64{64} << 20)) {
            refusal_ = QStringLiteral("the image cannot be made: %1").arg(file.errorString());
            return;
        }
        file.close();
        if (!Run(mkntfs, {QStringLiteral("-F"), QStringLiteral("-f"), QStringLiteral("-Q"), image})) return;
        point_ = dir_.filePath(QStringLiteral("mount"));
        QDir().mkpath(point_);
        mounted_ = Run(ntfs3g, {image, point_});
    }
    ~NtfsMount() {
        if (!mounted_) return;
        const QByteArray point = QFile::encodeName(point_);
        if (umount2(point.constData(), 0) != 0) umount2(point.constData(), MNT_DETACH);
    }
    NtfsMount(const NtfsMount&) = delete;
    NtfsMount& operator=(const NtfsMount&) = delete;

    bool Mounted() const { return mounted_; }
    QString Path() const { return point_; }
    QString Refusal() const { return refusal_; }

private:
    bool Run(const QString& program, const QStringList& arguments) {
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
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
        refusal_ = QStringLiteral("%1 refused (exit %2): %3")
                       .arg(program)
                       .arg(process.exitCode())
                       .arg(QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }

    QTemporaryDir dir_;
    QString point_;
    bool mounted_ = false;
    QString refusal_;
};

}  // namespace korvath::test
