/*
 * Checks folder and file creation, the existence check that ignores case, and the error log
 * against real temporary folders. The fixture points the program folder at a fresh directory and
 * gathers log lines in a list, so a test can assert both what reached the disk and what was
 * reported. Paths go in with backslashes and are checked through Qt with forward slashes. The log
 * file test does without the fixture and therefore sets and resets the process-wide log switch and
 * user data folder itself.
 */
#include "client/support/ErrorLog.h"
#include "client/support/FileHelpers.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
        korvath::SetLogSink([this](const QString& line) { log_ << line; });
    }
    void TearDown() override {
        // The sink captured this fixture, so a line logged after the test would append to a
        // destroyed list if the sink stayed set.
        korvath::SetLogSink(nullptr);
        platform::SetProgramFolder({});
    }
    // Only the relative part has its slashes turned; the temporary folder keeps the separators Qt
    // gave it, so the helpers get paths that mix both. The parameter is copied first because
    // replace changes the string it is called on.
    QString Win(const QString& relative) const {
        return dir_.path() + QLatin1Char('\\') + QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    // The folder must exist already, since opening a QFile creates the file but no folders. The
    // bytes are flushed when f closes at the end of the scope, before the helper under test looks
    // at them.
    void Write(const QString& relative, const QByteArray& bytes) {
        QFile f(dir_.path() + QLatin1Char('/') + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir_;
    QStringList log_;
};

TEST_F(FileHelpers, CreatesEveryLevelBelowTheRootAndNoFileForAnEmptyName) {
    korvath::CreateFileIfNotExist(Win(QStringLiteral("a/b/c")), QString());
    EXPECT_TRUE(QFileInfo(dir_.path() + QStringLiteral("/a/b/c")).isDir());
    EXPECT_EQ(QDir(dir_.path() + QStringLiteral("/a/b/c")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
    EXPECT_TRUE(log_.isEmpty());
}

TEST_F(FileHelpers, CreatesAMissingFileEmptyAndNeverTruncatesAnExistingOne) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Files")));
    Write(QStringLiteral("Files/A.ini"), "kept");
    korvath::CreateFileIfNotExist(Win(QStringLiteral("files")), QStringLiteral("a.ini"));
    korvath::CreateFileIfNotExist(Win(QStringLiteral("files")), QStringLiteral("new.txt"));

    QFile kept(dir_.path() + QStringLiteral("/Files/A.ini"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    EXPECT_EQ(QFileInfo(dir_.path() + QStringLiteral("/Files/new.txt")).size(), 0);
    // The existing folder was matched whatever its case, not created again.
    EXPECT_FALSE(QFileInfo::exists(dir_.path() + QStringLiteral("/files")));
}

TEST_F(FileHelpers, NeverCreatesTheFirstPartSoARelativePathFailsAndIsLogged) {
    korvath::CreateFileIfNotExist(QStringLiteral("missing\\second"), QString());
    EXPECT_FALSE(QFileInfo::exists(dir_.path() + QStringLiteral("/missing")));
    // This has to be an ASSERT, because first() below must not be called on an empty list.
    ASSERT_EQ(log_.size(), 1);
    EXPECT_TRUE(log_.first().startsWith(QStringLiteral("CreateFileIfNotExist  mod_function:  err76 = "))) << log_.first().toStdString();
}

TEST_F(FileHelpers, FileExistenceIgnoresCaseAndFolders) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Maps/Download")));
    Write(QStringLiteral("Maps/RuneWard.w3x"), "x");
    // The name is compared with the file the path finds, so the second row is false although the
    // file exists. A folder does not count as a file, and a pattern may stand in the path. With an
    // empty name the answer is true whether or not the path finds anything, as the last two rows
    // pin.
    struct Case {
        QString path;
        QString name;
        bool exists;
    } cases[] = {
        {Win(QStringLiteral("MAPS/RUNEWARD.W3X")), QStringLiteral("runeward.w3x"), true},
        {Win(QStringLiteral("maps/runeward.w3x")), QStringLiteral("other.w3x"), false},
        {Win(QStringLiteral("maps/download")), QStringLiteral("download"), false},
        {Win(QStringLiteral("maps/none.w3x")), QStringLiteral("none.w3x"), false},
        {Win(QStringLiteral("maps/*.w3x")), QStringLiteral("RuneWard.w3x"), true},
        {Win(QStringLiteral("maps/none.w3x")), QString(), true},
        {Win(QStringLiteral("maps/runeward.w3x")), QString(), true},
    };
    for (const auto& c : cases) EXPECT_EQ(korvath::Is_File_Exist(c.path, c.name), c.exists) << c.path.toStdString();
}

TEST(ErrorLog, TrapLineFollowsTheConvention) {
    EXPECT_EQ(korvath::ErrorTrapLine(QStringLiteral("StringLenB  mod_function"), 5, QStringLiteral("Invalid procedure call")),
              QStringLiteral("StringLenB  mod_function:  err5 = Invalid procedure call"));
}

TEST(ErrorLog, TheFileIsWrittenOnlyWhenSwitchedOnAndKeepsEachLineAtOnce) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // Must come before OpenLog, so that the log lands in the temporary folder where path looks for
    // it.
    platform::SetUserDataFolder(data.path());
    const QString path = data.filePath(QString::fromLatin1(korvath::kLogFileName));

    // Off by default: the lines go nowhere and no file appears.
    korvath::OpenLog();
    EXPECT_FALSE(korvath::IsLogging());
    korvath::WriteLog(QStringLiteral("unseen"));
    korvath::CloseLog();
    EXPECT_FALSE(QFile::exists(path));

    korvath::SetLogFileEnabled(true);
    korvath::OpenLog();
    EXPECT_TRUE(korvath::IsLogging());
    korvath::LogError(QStringLiteral("Is_File_Exist  mod_function"), 52, QStringLiteral("Bad file name or number"));
    // Read while the log is still open: the line is only there if it was written out at once and
    // not held until CloseLog.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("  Is_File_Exist  mod_function:  err52 = Bad file name or number\n"));
    // The same QFile is opened again below, which needs it closed first and then reads from the
    // start.
    file.close();
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    korvath::CloseLog();
    korvath::WriteLog(QStringLiteral("after close"));

    // A later run appends.
    korvath::OpenLog();
    korvath::WriteLog(QString::fromUtf8("对战 second run"));
    korvath::CloseLog();
    korvath::SetLogFileEnabled(false);
    platform::SetUserDataFolder({});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3);  // two lines and the empty rest after the last break
    EXPECT_TRUE(lines[1].endsWith(QString::fromUtf8("  对战 second run").toUtf8()));
    EXPECT_FALSE(lines[0].contains("after close"));
}

}  // namespace
