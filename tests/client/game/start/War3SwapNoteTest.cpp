#include "client/game/start/War3SwapNote.h"

#include "platform/process/ProcessList.h"
#include "platform/userdata/LinkRule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        for (const char* name : {"/msvcr80.dll", "/msvcp80.dll"}) {
            contents.entries.append({SwapJournal::Entry::Kind::Added, folder + QLatin1String(name), {}, {}});
            contents.entries.last().token = contents.token;
        }
        ASSERT_TRUE(note.Write(contents));
        EXPECT_EQ(ModeOf(note.Path()), mode_t{0644});
        // The next write (the restore's, once a change is undone) keeps it so.
        contents.entries.removeLast();
        ASSERT_TRUE(note.Write(contents));
        EXPECT_EQ(ModeOf(note.Path()), mode_t{0644});
        EXPECT_EQ(note.Read().token, contents.token);
    }
}

// A record is this account's evidence only while its file is this account's
// and it names this account as the maker of its swap.
TEST(War3SwapNoteTest, ARecordIsThisAccountsOnlyWhenItsFileAndItsMakerAre) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const uid_t self = geteuid();
    const struct {
        const char* what;
        uid_t maker;
        std::optional<uid_t> account;  // who this account is to the file rule; none: the one that runs
        bool ours;
    } rows[] = {
        {"its file and its maker this account's", self, std::nullopt, true},
        {"its maker another account", self + 1, std::nullopt, false},
        {"its file another account's", self, self + 1, false},
        {"its file and its maker another account's", self, self + 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const War3SwapNote note(dir.path());
        War3SwapNote::Contents contents;
        contents.token = War3SwapNote::NewToken();
        contents.maker = War3SwapNote::ThisProcess(dir.filePath(QStringLiteral("war3swap.json")));
        contents.maker.uid = row.maker;
        contents.entries.append({SwapJournal::Entry::Kind::Added, dir.filePath(QStringLiteral("msvcr80.dll")), {}, {}});
        ASSERT_TRUE(note.Write(contents));
        std::optional<platform::userdata::LinkAccountForTests> account;
        if (row.account) account.emplace(*row.account, false);
        const War3SwapNote::Contents read = note.Read();
        ASSERT_EQ(read.state, War3SwapNote::State::Whole);
        EXPECT_EQ(read.OfThisAccount(), row.ours);
    }
    EXPECT_FALSE(War3SwapNote::Contents{}.OfThisAccount()) << "no record is no one's";
}

// A maker runs while its process does, with the start it was recorded with,
// in this boot. This account's own processes are always there to read; one
// of another account's not to be read (/proc mounted hidepid=2) may run.
TEST(War3SwapNoteTest, AMakerRunsWhileItsProcessDoesAndAnotherAccountsHiddenOneIsNeverTakenAsEnded) {
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    const pid_t live = fork();
    ASSERT_GE(live, 0);
    if (live == 0) {
        close(hold[1]);
        char byte = 0;
        while (read(hold[0], &byte, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    close(hold[0]);
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    platform::ProcessStatus status;
    ASSERT_TRUE(platform::ReadStatus(live, status));
    const War3SwapNote::Maker self = War3SwapNote::ThisProcess(QStringLiteral("/r"));
    const uid_t account = geteuid();
    const uid_t another = account + 1;
    const auto maker = [&](uid_t uid, pid_t pid, uint64_t start, const QByteArray& boot) {
        return War3SwapNote::Maker{uid, static_cast<int32_t>(pid), start, boot, QStringLiteral("/r")};
    };
    const struct {
        const char* what;
        War3SwapNote::Maker maker;
        bool runs;
    } rows[] = {
        {"this process", self, true},
        {"a process of this account at its start", maker(account, live, status.startTime, self.boot), true},
        {"its id, of a process started at another time", maker(account, live, status.startTime + 1, self.boot), false},
        {"this process's id, at another start", maker(account, self.pid, self.start + 1, self.boot), false},
        {"a process of this account that has ended", maker(account, gone, 1, self.boot), false},
        {"in another boot", maker(account, live, status.startTime, "another boot"), false},
        {"no process", maker(account, 0, 0, self.boot), false},
        {"another account's, not to be read", maker(another, gone, 1, self.boot), true},
        {"another account's, seen at another start", maker(another, live, status.startTime + 1, self.boot), false},
        {"another account's, in another boot", maker(another, gone, 1, "another boot"), false},
    };
    for (const auto& row : rows) EXPECT_EQ(War3SwapNote::Runs(row.maker), row.runs) << row.what;
    close(hold[1]);
    waitpid(live, nullptr, 0);
}

}  // namespace
}  // namespace korvath
