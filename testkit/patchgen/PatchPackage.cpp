#include "testkit/patchgen/PatchPackage.h"

#include "launch/fmz/FmzEncoder.h"
#include "launch/fmz/ZrZip.h"
#include "platform/text/Gbk.h"

#include <QCryptographicHash>

namespace testkit {
namespace {

constexpr qsizetype kBlock = 1024;
constexpr qsizetype kStubBlocks = 300;
constexpr qsizetype kIniBlocks = 100;
// ";md5=", 32 hexadecimal digits and the line's end.
constexpr qsizetype kDigestLine = 5 + 32 + 2;

const QByteArray kStubText = "Patch package made by korvath-patchgen. Nothing here runs.\r\n";

QString StoredName(const PackageFile& file) {
    return file.compress ? file.name + QStringLiteral(".xxx") : file.name;
}

void AddList(QString& ini, const QString& section, const QStringList& entries) {
    if (entries.isEmpty()) return;
    ini += QStringLiteral("[%1]\r\nnum=%2\r\n").arg(section).arg(entries.size());
    for (int i = 0; i < entries.size(); ++i) ini += QStringLiteral("%1=%2\r\n").arg(i + 1).arg(entries[i]);
}

}  // namespace

QString PatchPackageIni(const PatchPackage& package, const QList<QByteArray>& stored) {
    QString ini = QStringLiteral("[version]\r\nver=%1\r\n").arg(package.version);
    QStringList names;
    QStringList lengths;
    for (int i = 0; i < package.files.size(); ++i) {
        names << StoredName(package.files[i]);
        lengths << QString::number(stored.value(i).size());
    }
    ini += QStringLiteral("[file]\r\nnum=%1\r\n").arg(names.size());
    for (int i = 0; i < names.size(); ++i) ini += QStringLiteral("%1=%2\r\n").arg(i + 1).arg(names[i]);
    ini += QStringLiteral("[filelong]\r\n");
    for (int i = 0; i < lengths.size(); ++i) ini += QStringLiteral("%1=%2\r\n").arg(i + 1).arg(lengths[i]);
    AddList(ini, QStringLiteral("folder"), package.folders);
    AddList(ini, QStringLiteral("reggame"), package.reggame);
    AddList(ini, QStringLiteral("regsys"), package.regsys);
    AddList(ini, QStringLiteral("kill"), package.kill);
    return ini;
}

BuiltPackage BuildPatchPackage(const PatchPackage& package) {
    // A name the code page cannot spell would be written with "?" in its
    // place, which a deletion reads as a wildcard.
    QStringList names = package.folders + package.reggame + package.regsys + package.kill;
    names << package.version;
    for (const PackageFile& file : package.files) names << file.name;
    for (const QString& name : names) {
        if (platform::FromGbk(platform::ToGbk(name)) != name) {
            return {{}, QStringLiteral("cannot write \"%1\" in GBK").arg(name)};
        }
    }
    QList<QByteArray> stored;
    for (const PackageFile& file : package.files) {
        if (!file.compress) {
            stored << file.bytes;
            continue;
        }
        std::vector<uint8_t> fmz;
        const auto* data = reinterpret_cast<const uint8_t*>(file.bytes.constData());
        const launcher::FmzStatus status =
            launcher::CompressFmzBytes({data, static_cast<std::size_t>(file.bytes.size())}, launcher::kOwnRevision, fmz);
        if (!status.ok()) {
            return {{}, QStringLiteral("cannot compress %1: %2").arg(file.name, QString::fromStdString(status.reason))};
        }
        stored << QByteArray(reinterpret_cast<const char*>(fmz.data()), static_cast<qsizetype>(fmz.size()));
    }

    QByteArray ini = platform::ToGbk(PatchPackageIni(package, stored));
    const qsizetype room = kIniBlocks * kBlock - (package.digest ? kDigestLine : 0);
    if (ini.size() > room) return {{}, QStringLiteral("the INI text does not fit its 100 blocks")};
    ini.append(QByteArray(room - ini.size(), '\0'));
    if (package.digest) ini.prepend(";md5=" + QCryptographicHash::hash(ini, QCryptographicHash::Md5).toHex() + "\r\n");

    QByteArray bytes = kStubText;
    bytes.append(QByteArray(kStubBlocks * kBlock - bytes.size(), '\0'));
    bytes += ini;
    for (const QByteArray& file : stored) {
        bytes += file;
        bytes.append(QByteArray(kBlock - file.size() % kBlock, '\0'));
    }
    return {bytes, {}};
}

}  // namespace testkit
