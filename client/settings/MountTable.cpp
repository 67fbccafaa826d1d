#include "client/settings/MountTable.h"

#include <QFile>
#include <QSet>

namespace korvath {
namespace {

bool IsLocalDiskType(const QString& type) {
    static const QSet<QString> types = {
        QStringLiteral("ext2"),  QStringLiteral("ext3"),  QStringLiteral("ext4"),  QStringLiteral("xfs"),
        QStringLiteral("btrfs"), QStringLiteral("f2fs"),  QStringLiteral("zfs"),   QStringLiteral("vfat"),
        QStringLiteral("exfat"), QStringLiteral("ntfs"),  QStringLiteral("ntfs3"), QStringLiteral("fuseblk")};
    return types.contains(type);
}

bool IsOctal(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); }

// Undoes the table's \ooo escapes; a malformed escape stays as written.
QString Unescape(const QString& field) {
    QByteArray bytes = field.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\\' && i + 3 < bytes.size() && IsOctal(QLatin1Char(bytes.at(i + 1))) &&
            IsOctal(QLatin1Char(bytes.at(i + 2))) && IsOctal(QLatin1Char(bytes.at(i + 3)))) {
            out.append(static_cast<char>(((bytes.at(i + 1) - '0') << 6) | ((bytes.at(i + 2) - '0') << 3) |
                                         (bytes.at(i + 3) - '0')));
            i += 3;
        } else {
            out.append(bytes.at(i));
        }
    }
    return QString::fromUtf8(out);
}

}  // namespace

QStringList LocalDiskRoots(const QString& mountTable) {
    QStringList roots;
    // Each root once, in the table's order, without a walk of the roots per line.
    QSet<QString> listed;
    const QStringList lines = mountTable.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 3 || !IsLocalDiskType(fields.at(2))) continue;
        QString root = Unescape(fields.at(1));
        if (!root.startsWith(QLatin1Char('/'))) continue;
        if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
        if (listed.contains(root)) continue;
        listed.insert(root);
        roots.append(root);
    }
    return roots;
}

QString ReadProcessMountTable() {
    QFile file(QStringLiteral("/proc/self/mounts"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

namespace {

std::function<QString()>& MountTableSource() {
    static std::function<QString()> source;
    return source;
}

}  // namespace

void SetMountTableSource(std::function<QString()> source) { MountTableSource() = std::move(source); }

QString ReadMountTable() { return MountTableSource() ? MountTableSource()() : ReadProcessMountTable(); }

}  // namespace korvath
