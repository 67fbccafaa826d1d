#include "client/game/start/War3SwapNote.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace korvath {
namespace {

// Sets the process's umask for a scope, so that what a file gets does not
// depend on the machine's.
class Umask {
public:
    explicit Umask(mode_t mask) : before_(umask(mask)) {}
    ~Umask() { umask(before_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t before_;
};

mode_t ModeOf(const QString& path) {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Every client reads the folder's record, whoever made it; only the account
// whose file it is writes into it, whatever the folder lets others do: in a
// folder everyone may write with the sticky bit, an edit in place by another
// account would have this account's client remove its files.
TEST(War3SwapNoteTest, OnlyItsOwnerMayWriteTheRecordWhateverTheFolderGives) {
    const Umask mask(022);
    const struct {
        const char* folder;
        mode_t mode;
        bool olderRecord;  // a record written open to everyone before
    } rows[] = {
        {"private", 0755, false},
        {"group", 02775, false},
        {"everyone", 0777, false},
        {"everyone, sticky", 01777, false},
        {"everyone, sticky, older record", 01777, true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        const QString folder = dir.filePath(QString::fromLatin1(row.folder));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), row.mode), 0);
        const War3SwapNote note(folder);
        if (row.olderRecord) {
            QFile older(note.Path());
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("{}");
            older.close();
            ASSERT_EQ(chmod(QFile::encodeName(note.Path()).constData(), 0666), 0);
        }
        War3SwapNote::Contents contents;
        contents.state = War3SwapNote::State::Whole;
        contents.token = War3SwapNote::NewToken();
        contents.maker = War3SwapNote::ThisProcess(dir.filePath(QStringLiteral("war3swap.json")));
        contents.entries.append({SwapJournal::Entry::Kind::Added, folder + QStringLiteral("/msvcr80.dll"), {}, {}});
        contents.entries.last().token = contents.token;
        ASSERT_TRUE(note.Write(contents));
        EXPECT_EQ(ModeOf(note.Path()), mode_t{0644});
        // The next write (the restore's, once a change is undone) keeps it so.
        contents.done.append({War3SwapNote::NewToken(), dir.filePath(QStringLiteral("other.json"))});
        ASSERT_TRUE(note.Write(contents));
        EXPECT_EQ(ModeOf(note.Path()), mode_t{0644});
        EXPECT_EQ(note.Read().token, contents.token);
    }
}

}  // namespace
}  // namespace korvath
