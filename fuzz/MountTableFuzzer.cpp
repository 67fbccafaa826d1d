// A mount table of the /proc/self/mounts form, as the drive search reads it
// to list the local disks. Every root must be an absolute folder path ending
// in "/", listed once, and a table written back from the roots (escaped as
// the kernel escapes them) must give the same roots.
#include "client/settings/MountTable.h"

#include <QSet>
#include <cstdio>
#include <cstdlib>

namespace {

QString Escaped(const QString& root) {
    QString out;
    for (const QChar c : root) {
        const ushort u = c.unicode();
        if (u == '\\' || u == ' ' || u == '\t' || u == '\n' || u == 0) {
            out += QStringLiteral("\\%1").arg(u, 3, 8, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

void Fail(const char* what, const QString& root) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, qPrintable(root));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString table = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList roots = korvath::LocalDiskRoots(table);
    QSet<QString> seen;
    QString rebuilt;
    for (const QString& root : roots) {
        if (!root.startsWith(QLatin1Char('/')) || !root.endsWith(QLatin1Char('/'))) Fail("not a folder path", root);
        if (seen.contains(root)) Fail("listed twice", root);
        seen.insert(root);
        rebuilt += QStringLiteral("/dev/fuzz %1 ext4 rw 0 0\n").arg(Escaped(root));
    }
    if (korvath::LocalDiskRoots(rebuilt) != roots) Fail("the rebuilt table reads otherwise", rebuilt);
    return 0;
}
