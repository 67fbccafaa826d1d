#include "launch/core/PackageContent.h"

#include "launch/core/PackageFolder.h"
#include "launch/fmz/FmzDecoder.h"
#include "launch/fmz/ZrZip.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>

namespace launcher {
namespace {

const QString kCompressedSuffix = QStringLiteral(".xxx");

// Letter case aside, as the program folder's names are matched.
QString Folded(const QString& path) { return path.toCaseFolded(); }

// Something has the name, a link that leads nowhere included.
bool Present(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString UnreachableFolder(const PackageTable& table, PackageFolder& names) {
    // The folders the release's folder list makes: one whose parent is
    // neither there nor made before it is not.
    QSet<QString> made;
    for (const QString& folder : table.folders) {
        const std::optional<QString> path = names.EntryPath(folder);
        if (!path) continue;
        const QString parent = QFileInfo(*path).absolutePath();
        if (Present(*path) || Present(parent) || made.contains(Folded(parent))) made.insert(Folded(*path));
    }
    for (qsizetype i = 0; i < table.files.size(); ++i) {
        const QString& name = table.files.at(i).name;
        const std::optional<QString> path = names.EntryPath(name);
        if (!path) continue;
        const QString parent = QFileInfo(*path).absolutePath();
        if (Present(parent) || made.contains(Folded(parent))) continue;
        return QStringLiteral("file %1 (%2) lies in a folder that is not there and that the package does not make")
            .arg(i + 1)
            .arg(name);
    }
    return {};
}

PackageContent::Verdict Expands(QFile& package, const PackageTable::File& file, qsizetype index) {
    int readError = 0;
    qint64 left = file.length;
    if (!package.seek(file.block * PackageTable::kPackageBlock)) return {{}, EIO};
    const FmzSource source = [&](uint8_t* buffer, std::size_t capacity) -> std::size_t {
        const qint64 wanted = std::min<qint64>(left, static_cast<qint64>(capacity));
        if (wanted <= 0) return 0;
        // The package holds every block its lengths take: a read that
        // comes short is the disk's.
        const qint64 got = package.read(reinterpret_cast<char*>(buffer), wanted);
        if (got <= 0) {
            readError = EIO;
            return 0;
        }
        left -= got;
        return static_cast<std::size_t>(got);
    };
    const FmzStatus status =
        DecodeFmz(source, static_cast<uint64_t>(file.length), kOwnRevision, [](const uint8_t*, std::size_t) { return true; });
    if (readError != 0) return {{}, readError};
    if (status.ok()) return {};
    return {QStringLiteral("file %1 (%2) does not expand: %3")
                .arg(index + 1)
                .arg(file.name, QString::fromStdString(status.reason)),
            0};
}

}  // namespace

PackageContent::Verdict PackageContent::Check(QFile& package, const PackageTable& table, PackageFolder& names) {
    if (const QString refusal = UnreachableFolder(table, names); !refusal.isEmpty()) return {refusal, 0};
    for (qsizetype i = 0; i < table.files.size(); ++i) {
        if (!table.files.at(i).name.endsWith(kCompressedSuffix)) continue;
        if (Verdict verdict = Expands(package, table.files.at(i), i); !verdict.refusal.isEmpty() || verdict.readError != 0) {
            return verdict;
        }
    }
    return {};
}

}  // namespace launcher
