#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace launcher {

// What a patch package's INI block says, read whole and checked before
// anything of the package is written: its version is four numbers, newer
// than the installed one; each list's count is exactly its numbered
// entries, and the file lengths have exactly one entry a file; the blocks
// the lengths take end exactly at the package's end; every name is a plain
// relative name of printable characters that stays in the program folder;
// no section is given twice (one the release does not read is passed over).
//
// A builder may begin the block with a digest line, ";md5=" and the MD5 (32
// lower-case hexadecimal digits) of every byte of the block after that line,
// which INI readers take for a comment. Where it is there, the block must
// match it: a name or a length changed into another that reads as well (a
// file written under another name, or bytes short) is no longer taken for
// the package. A block whose first bytes are not that line has no digest and
// stands on the checks above alone.
class PackageTable {
public:
    // Offsets of the package, in blocks of 1024 bytes.
    static constexpr qint64 kPackageBlock = 1024;
    static constexpr qint64 kIniBlock = 300;
    static constexpr qint64 kIniBlocks = 100;
    static constexpr qint64 kDataBlock = 400;
    // How a digest line begins.
    static constexpr const char* kDigestPrefix = ";md5=";

    struct File {
        QString name;  // as the package lists it
        qint64 length = 0;
        qint64 block = 0;  // where its bytes start
    };

    // Reads `block`, the INI block of a package of `packageLength` bytes, for
    // a program folder at `installed` ("ver" of "ver.ini"; a text that is no
    // version is not compared). Absent, with why in `refusal` (for the log),
    // when the package is not whole in what it means.
    static std::optional<PackageTable> Read(const QByteArray& block, qint64 packageLength, const QString& installed,
                                            QString& refusal);

    // Names are read in the code page, each byte it cannot read marked, so
    // that none becomes "?", a wildcard; a marked name is refused.
    QString version;
    QList<File> files;
    QStringList folders;
    QStringList reggame;
    QStringList regsys;
    QStringList kills;
};

}  // namespace launcher
