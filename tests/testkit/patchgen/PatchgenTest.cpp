/*
 * Checks the patch package that BuildPatchPackage makes in memory and the patchgen program that
 * writes one to disk. The layout test reads the built bytes at fixed offsets, first the INI block
 * at kIni and then the file data from kData on, and expands the compressed entry again. Other
 * tests check that bad input is refused with an error that names it. The program tests run the
 * real executable and judge it by its exit code, its error text and the file it leaves.
 */
#include "launch/fmz/FmzDecoder.h"
#include "launch/fmz/FmzEncoder.h"
#include "launch/fmz/ZrZip.h"
#include "testkit/patchgen/PatchPackage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The INI block fills the space between the two offsets: 400 KiB - 300 KiB is the 100 KiB that Ini
// cuts out. A change to one offset has to be matched in the other and in Ini.
constexpr qsizetype kIni = 300 * 1024;
constexpr qsizetype kData = 400 * 1024;

// The INI text after the block's digest line, which holds the MD5 of the
// rest of the block.
QByteArray Ini(const QByteArray& package) {
    const QByteArray block = package.mid(kIni, 100 * 1024);
    // The digest line is 39 bytes long: 5 for ";md5=", 32 hex digits and 2 for the line end.
    const QByteArray rest = block.mid(39);
    // The digest covers the whole rest of the block, including the zero filler behind the text,
    // and not just the text returned below.
    EXPECT_EQ(block.left(39), ";md5=" + QCryptographicHash::hash(rest, QCryptographicHash::Md5).toHex() + "\r\n");
    return rest.left(rest.indexOf('\0'));
}

TEST(PatchPackage, LaysOutStubIniAndWholeBlocksPerFile) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.folders << QStringLiteral("sub");
    package.kill << QStringLiteral("*.tmp");
    package.files << testkit::PackageFile{QStringLiteral("a.bin"), QByteArray(1024, 'a')}
                  << testkit::PackageFile{QStringLiteral("sub\\b.txt"), QByteArray(300, 'b'), true};
    const testkit::BuiltPackage built = testkit::BuildPatchPackage(package);
    ASSERT_TRUE(built.ok());
    const QByteArray b(300, 'b');
    std::vector<uint8_t> fmzOfB;
    // Compressed here separately, because the INI must list the compressed length of the second
    // file and not its 300 bytes.
    ASSERT_TRUE(launcher::CompressFmzBytes({reinterpret_cast<const uint8_t*>(b.constData()), 300},
                                           launcher::kOwnRevision, fmzOfB)
                    .ok());
    // The file marked for compression is listed with ".xxx" added to its name, while the plain one
    // keeps its name and its length of 1024.
    EXPECT_EQ(Ini(built.bytes), "[version]\r\nver=1.0.2.7\r\n"
                                "[file]\r\nnum=2\r\n1=a.bin\r\n2=sub\\b.txt.xxx\r\n"
                                "[filelong]\r\n1=1024\r\n2=" +
                                    QByteArray::number(static_cast<qsizetype>(fmzOfB.size())) +
                                    "\r\n[folder]\r\nnum=1\r\n1=sub\r\n[kill]\r\nnum=1\r\n1=*.tmp\r\n");
    EXPECT_EQ(built.bytes.mid(kData, 1024), QByteArray(1024, 'a'));
    // 1024 bytes take two blocks: the second is all filler.
    EXPECT_EQ(built.bytes.mid(kData + 1024, 1024), QByteArray(1024, '\0'));
    EXPECT_EQ(built.bytes.size() % 1024, 0);
    // a.bin takes two blocks of 1024, so the second file begins 2048 bytes after kData. The slice
    // runs to the end of the package and takes in the filler behind the compressed data, which
    // must not show up in the expanded bytes.
    const QByteArray fmz = built.bytes.mid(kData + 2048);
    std::vector<uint8_t> expanded;
    ASSERT_TRUE(launcher::ExpandFmzBytes({reinterpret_cast<const uint8_t*>(fmz.constData()),
                                          static_cast<std::size_t>(fmz.size())},
                                         launcher::kOwnRevision, expanded)
                    .ok());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(expanded.data()), static_cast<qsizetype>(expanded.size())), b);
}

TEST(PatchPackage, AFileTooShortToCompressIsAnError) {
    testkit::PatchPackage package;
    package.files << testkit::PackageFile{QStringLiteral("tiny.txt"), "tiny", true};
    const testkit::BuiltPackage built = testkit::BuildPatchPackage(package);
    EXPECT_FALSE(built.ok());
    EXPECT_TRUE(built.error.contains(QStringLiteral("tiny.txt")));
}

// A name the code page cannot spell would be written with "?" in its place,
// which a deletion reads as a wildcard: the builder refuses it, in every list,
// and so does the program, writing no package.
TEST(PatchPackage, ANameThatGbkCannotSpellIsRefused) {
    // GBK has no "ñ", so this one letter is enough to make the name unwritable.
    const QString name = QStringLiteral("data\\señal.tmp");
    for (const char* list : {"kill", "file", "folder", "reggame", "regsys"}) {
        SCOPED_TRACE(list);
        testkit::PatchPackage package;
        package.version = QStringLiteral("1.0.2.7");
        // The name goes into one list per round, so an error can only come from that list. The
        // file entry is not marked for compression, which keeps its one byte of content from
        // failing for its length instead.
        const QString which = QString::fromLatin1(list);
        if (which == QLatin1String("kill")) package.kill << name;
        if (which == QLatin1String("file")) package.files << testkit::PackageFile{name, "x"};
        if (which == QLatin1String("folder")) package.folders << name;
        if (which == QLatin1String("reggame")) package.reggame << name;
        if (which == QLatin1String("regsys")) package.regsys << name;
        const testkit::BuiltPackage built = testkit::BuildPatchPackage(package);
        EXPECT_FALSE(built.ok());
        EXPECT_EQ(built.error, QStringLiteral("cannot write \"data\\señal.tmp\" in GBK"));
    }
    // Chinese names are GBK's own.
    testkit::PatchPackage chinese;
    chinese.version = QStringLiteral("1.0.2.7");
    chinese.kill << QStringLiteral("data\\地图.w3x");
    // Shows that the refusal depends on the code page and not on a name merely being outside
    // ASCII.
    EXPECT_TRUE(testkit::BuildPatchPackage(chinese).ok());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("p_1_0_2_7.exe"));
    QProcess patchgen;
    patchgen.start(QStringLiteral(KORVATH_PATCHGEN), {out, QStringLiteral("1.0.2.7"), QStringLiteral("--kill"), name});
    ASSERT_TRUE(patchgen.waitForFinished());
    EXPECT_NE(patchgen.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(patchgen.readAllStandardError()).contains(QStringLiteral("in GBK")));
    // The exit code alone would not show whether a partial package had been left behind.
    EXPECT_FALSE(QFile::exists(out));
}

TEST(PatchgenProgram, BuildsThePackageTheLibraryBuilds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile input(dir.filePath(QStringLiteral("in.txt")));
    ASSERT_TRUE(input.open(QIODevice::WriteOnly));
    input.write(QByteArray(500, 'x'));
    // Closing flushes the buffered bytes to disk before the other process reads the file.
    input.close();
    const QString out = dir.filePath(QStringLiteral("p_1_0_2_7.exe"));
    QProcess patchgen;
    // Each file is given as name=source, and the same source is used twice. On the command line
    // the ".xxx" ending asks for compression; the library takes the plain name and a flag, as in
    // the package built below.
    patchgen.start(QStringLiteral(KORVATH_PATCHGEN),
                   {out, QStringLiteral("1.0.2.7"), QStringLiteral("--folder"), QStringLiteral("d"),
                    QStringLiteral("d\\plain.txt=") + input.fileName(), QStringLiteral("packed.txt.xxx=") + input.fileName()});
    ASSERT_TRUE(patchgen.waitForFinished());
    ASSERT_EQ(patchgen.exitCode(), 0) << patchgen.readAllStandardError().toStdString();
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));

    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.folders << QStringLiteral("d");
    package.files << testkit::PackageFile{QStringLiteral("d\\plain.txt"), QByteArray(500, 'x')}
                  << testkit::PackageFile{QStringLiteral("packed.txt"), QByteArray(500, 'x'), true};
    // Compared byte for byte, so the stub, the INI, the digest, the filler and the order of the
    // files must all agree with the library.
    EXPECT_EQ(result.readAll(), testkit::BuildPatchPackage(package).bytes);

    QProcess wrong;
    // An argument that is neither an option nor a name=source pair must end in a failing exit
    // code.
    wrong.start(QStringLiteral(KORVATH_PATCHGEN), {out, QStringLiteral("1"), QStringLiteral("no-equals")});
    ASSERT_TRUE(wrong.waitForFinished());
    EXPECT_NE(wrong.exitCode(), 0);
}

}  // namespace
