/*
 * Runs cls_ZrZip on real files and checks the resulting bytes, the error code and the names left
 * in the folder. Most tests write an input, set the file names, call Compress, Decompress or
 * BeginProcss, and read the files back. Listing the folder afterwards shows whether a temporary
 * file was left behind or another file was lost. The last test needs no files and checks error
 * texts and the compress level alone.
 */
#include "launch/fmz/ZrZip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using launcher::cls_ZrZip;
using launcher::FmzError;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with an empty folder of its own,
// which is removed with its contents when dir_ is destroyed.
class ZrZip : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    // The size is also the seed: equal sizes give equal bytes, so a test can be repeated exactly.
    static QByteArray Random(int size) {
        std::mt19937 rng(static_cast<uint32_t>(size));
        QByteArray bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        return bytes;
    }

    // Replaces any earlier content. The file is closed, and so flushed, when `f` goes out of
    // scope, before the code under test opens it. A failed ASSERT leaves only this helper; the
    // calling test is marked as failed but goes on.
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static QByteArray Read(const QString& path) {
        QFile f(path);
        // The marker text keeps a missing file from comparing equal to an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The folder's entries, to show that nothing (no temporary file) is left.
    QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir dir_;
};

TEST_F(ZrZip, CompressesAndExpandsFileToFile) {
    const QByteArray data = Random(200 * 1024);
    Write(Path("game.dat"), data);
    cls_ZrZip zip;
    zip.SetInputFileName(Path("game.dat"));
    zip.SetOutputFileName(Path("game.dat.xxx"));
    zip.SetIsCompress(true);
    ASSERT_TRUE(zip.BeginProcss()) << zip.LastError().reason;

    // The same object is used again for the way back, so the setters must replace everything that
    // the first run was given.
    zip.SetInputFileName(Path("game.dat.xxx"));
    zip.SetOutputFileName(Path("out.dat"));
    zip.SetIsCompress(false);
    ASSERT_TRUE(zip.BeginProcss()) << zip.LastError().reason;
    EXPECT_EQ(Read(Path("out.dat")), data);
    // QDir sorts by name unless told otherwise, so expected lists are written in name order.
    EXPECT_EQ(Entries(), (QStringList{"game.dat", "game.dat.xxx", "out.dat"}));
}

TEST_F(ZrZip, EmptyOutputNameReplacesTheInput) {
    const QByteArray data(100, 'A');
    Write(Path("a.bin"), data);
    cls_ZrZip zip;
    zip.SetInputFileName(Path("a.bin"));
    ASSERT_TRUE(zip.Compress());
    // The output name was never set; after the call it reads as the input's name.
    EXPECT_EQ(zip.OutputFileName(), Path("a.bin"));
    // The 26 bytes that the codec gives for a hundred 0x41 bytes: a 12-byte header, then a flag
    // byte, one literal and six references.
    EXPECT_EQ(Read(Path("a.bin")).toHex(), "464d5a0c0000640000000000014100" "0f120f240f360f480f5a06");
    ASSERT_TRUE(zip.Decompress());
    EXPECT_EQ(Read(Path("a.bin")), data);
    EXPECT_EQ(Entries(), QStringList{"a.bin"});
}

TEST_F(ZrZip, FileOfALaterRevisionIsRefusedAndLeftAsItIs) {
    Write(Path("new.xxx"), Random(5000));
    cls_ZrZip writer(1);
    writer.SetInputFileName(Path("new.xxx"));
    ASSERT_TRUE(writer.Compress());
    const QByteArray fmz = Read(Path("new.xxx"));

    // A default reader has a revision below the writer's 1, so it must refuse the file. As input
    // and output are the same path here, a refusal that came too late would cost the user the
    // file.
    cls_ZrZip reader;
    reader.SetInputFileName(Path("new.xxx"));
    EXPECT_FALSE(reader.Decompress());
    EXPECT_EQ(reader.LastError().error, FmzError::NotAcceptable);
    EXPECT_EQ(Read(Path("new.xxx")), fmz);
    EXPECT_EQ(Entries(), QStringList{"new.xxx"});
}

TEST_F(ZrZip, FailuresLeaveTheOutputAndNoTemporaryFile) {
    QByteArray magic = Random(300);
    // Overwrites three bytes in place. The size stays 300, well over the 100 bytes that Compress
    // asks for, so only the magic can cause the refusal.
    magic.replace(0, 3, "FMZ");
    QByteArray truncated = Random(3000);
    {
        Write(Path("t"), truncated);
        cls_ZrZip zip;
        zip.SetInputFileName(Path("t"));
        ASSERT_TRUE(zip.Compress());
        // From here on the variable holds the FMZ form of its random bytes without the last byte,
        // so the body ends just before the claimed length.
        truncated = Read(Path("t")).chopped(1);
        QFile::remove(Path("t"));
    }
    const struct {
        const char* name;
        bool compress;
        QByteArray input;  // no input file when null
        FmzError error;
    } cases[] = {
        {"compress: 99 bytes", true, QByteArray(99, 'x'), FmzError::CompressInputTooShort},
        {"compress: begins with FMZ", true, magic, FmzError::AlreadyCompressed},
        {"compress: no input", true, QByteArray(), FmzError::CompressInputMissing},
        {"expand: no input", false, QByteArray(), FmzError::ExpandInputMissing},
        {"expand: no FMZ file", false, Random(500), FmzError::NotAcceptable},
        {"expand: truncated body", false, truncated, FmzError::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the input of the case before; otherwise the cases without an input would find
        // it.
        QFile::remove(Path("in"));
        // Null and empty differ here: only a null array means that no input file is written.
        if (!c.input.isNull()) Write(Path("in"), c.input);
        Write(Path("out"), "old content");
        cls_ZrZip zip;
        zip.SetInputFileName(Path("in"));
        zip.SetOutputFileName(Path("out"));
        EXPECT_FALSE(c.compress ? zip.Compress() : zip.Decompress());
        EXPECT_EQ(zip.LastError().error, c.error) << zip.LastError().reason;
        EXPECT_EQ(Read(Path("out")), "old content");
        EXPECT_FALSE(QFile::exists(Path("out.tmp")));
    }
    cls_ZrZip unnamed;
    EXPECT_FALSE(unnamed.Decompress());
    EXPECT_EQ(unnamed.LastError().error, FmzError::ExpandInputMissing);
}

TEST_F(ZrZip, OutputThatCannotBeReplacedFails) {
    Write(Path("in"), Random(1000));
    // The inner folder keeps "busy" from being empty, so the output can be neither renamed over
    // nor removed as an empty folder.
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("busy/inner")));
    cls_ZrZip zip;
    zip.SetInputFileName(Path("in"));
    zip.SetOutputFileName(Path("busy"));
    EXPECT_FALSE(zip.Compress());
    EXPECT_TRUE(QDir(Path("busy/inner")).exists());
    // The failed call must also have removed its temporary file.
    EXPECT_EQ(Entries(), (QStringList{"busy", "in"}));
}

// A file that has the temporary's name is someone else's: it is neither
// written nor removed, and the temporary takes the next free name.
TEST_F(ZrZip, ATakenTemporaryNameIsPassedAndKept) {
    const QByteArray data = Random(1000);
    Write(Path("in"), data);
    Write(Path("out.tmp"), "not ours");
    cls_ZrZip zip;
    zip.SetInputFileName(Path("in"));
    zip.SetOutputFileName(Path("out"));
    ASSERT_TRUE(zip.Compress());
    zip.SetInputFileName(Path("out"));
    // With the output name cleared, "out" is expanded in place. Its temporary would again be
    // "out.tmp", so the taken name is met a second time, now by Decompress.
    zip.SetOutputFileName({});
    ASSERT_TRUE(zip.Decompress());
    EXPECT_EQ(Read(Path("out")), data);
    EXPECT_EQ(Read(Path("out.tmp")), "not ours");
    EXPECT_EQ(Entries(), (QStringList{"in", "out", "out.tmp"}));
}

TEST_F(ZrZip, InputNamedLikeTheTemporaryFileIsNotDestroyed) {
    const QByteArray data = Random(1000);
    Write(Path("x.tmp"), data);
    cls_ZrZip zip;
    zip.SetInputFileName(Path("x.tmp"));
    // For output "x" the temporary would be "x.tmp", which is the input. Opening it for writing
    // would empty the data before it was read.
    zip.SetOutputFileName(Path("x"));
    EXPECT_TRUE(zip.Compress());
    EXPECT_EQ(Read(Path("x.tmp")), data);
    EXPECT_EQ(Entries(), (QStringList{"x", "x.tmp"}));
}

TEST_F(ZrZip, ProgressEndsAtOne) {
    Write(Path("in"), Random(20000));
    std::vector<float> fractions;
    cls_ZrZip zip;
    zip.SetFileProgress([&](float f) { fractions.push_back(f); });
    zip.SetInputFileName(Path("in"));
    zip.SetOutputFileName(Path("out"));
    ASSERT_TRUE(zip.Compress());
    // The codec reports only full steps of 4096, up to 16384 / 20000; the closing 1 is added by
    // cls_ZrZip.
    ASSERT_EQ(fractions.size(), 5u);  // 4096 … 16384 of 20000 bytes, then 1
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(fractions.back(), 1.0f);
}

TEST(ZrZipMembers, ErrorTextsAndCompressLevel) {
    const std::pair<int, const char*> texts[] = {
        {1, "待压缩文件未设置或不存在"}, {2, "待压缩文件长度太小"}, {3, "待压缩文件已经压过了"},
        {4, "待解压文件未设置或不存在"}, {5, "待解压文件格式不对"}, {254, "用户取消了操作"},
        {255, "未知错误"},           {0, ""},                       {6, ""},
    };
    // Codes without a text of their own, here 0 and 6, give an empty string.
    for (const auto& [code, text] : texts) EXPECT_EQ(cls_ZrZip::ErrorText(code), QString::fromUtf8(text)) << code;

    cls_ZrZip zip;
    EXPECT_TRUE(zip.SetCompressLevel(9));
    EXPECT_EQ(zip.CompressLevel(), 9);
    EXPECT_TRUE(zip.SetCompressLevel(2047));
    EXPECT_EQ(zip.CompressLevel(), 2047);
    // Values outside the range are refused and leave the level at 2047. A negative value inside
    // it, such as -5, is accepted but stored as 0.
    EXPECT_FALSE(zip.SetCompressLevel(2048));
    EXPECT_FALSE(zip.SetCompressLevel(-2049));
    EXPECT_EQ(zip.CompressLevel(), 2047);
    EXPECT_TRUE(zip.SetCompressLevel(-5));
    EXPECT_EQ(zip.CompressLevel(), 0);
}

}  // namespace
