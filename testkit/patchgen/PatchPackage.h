#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace testkit {

// One file of a patch package.
struct PackageFile {
    QString name;  // relative to the program folder, "\" between folders
    QByteArray bytes;
    // Stored as an FMZ file under `name` & ".xxx", expanded again on release.
    bool compress = false;
};

// What a patch package holds: its version, its files and the lists of its
// INI block.
struct PatchPackage {
    QString version;
    QList<PackageFile> files;
    QStringList folders;
    QStringList reggame;
    QStringList regsys;
    QStringList kill;
    // The INI block begins with the line ";md5=" and the MD5 of the rest of
    // the block, which the updater checks; a builder of elsewhere may leave
    // it out.
    bool digest = true;
};

// A built package, or why it could not be built.
struct BuiltPackage {
    QByteArray bytes;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Lays a package out as the updater reads it: a stub area in blocks 0 to 299
// that is no program, the INI block (its digest line, GBK text, NUL filler)
// in blocks 300 to 399, and from block 400 each file in
// floor(length / 1024) + 1 blocks of 1024 bytes, the last block filled up
// with zeros.
BuiltPackage BuildPatchPackage(const PatchPackage& package);

// The INI text of the package's block, as it lists its (stored) files.
QString PatchPackageIni(const PatchPackage& package, const QList<QByteArray>& stored);

}  // namespace testkit
