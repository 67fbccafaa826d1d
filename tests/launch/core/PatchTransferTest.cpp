/*
 * Drives the patch transfer without a network: a test puts bytes in the patch folder, lets the
 * transfer send its request to a fake socket, feeds reply bytes by hand and compares the file on
 * disk with the package. The request goes first, since the file's state at that moment decides
 * whether a range is asked for, and reply bytes follow in pieces of any size. The run state from
 * UpdateRun() is shared between test and transfer: the fixture fills in address, file and length,
 * and the transfer keeps its progress there. The last test covers the splitting of addresses and
 * needs none of this.
 */
#include "launch/core/PatchTransfer.h"
#include "platform/net/FakeSocketControl.h"
#include "platform/userdata/LinkRule.h"
#include "tests/launch/core/AccountView.h"
#include "tests/launch/core/DiskFault.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher::test {
namespace {

using platform::FakeSocketControl;

// The package is 5000 bytes; the first `held` of them are in the patch folder.
class PatchTransferTest : public UpdaterHarness {
protected:
    void SetUp() override {
        UpdaterHarness::SetUp();
        // The values run 0, 7, 14 and so on and repeat only after 251 bytes. The offsets used here
        // (1000, 2500, 3000, 4500) are no multiples of 251, so a piece written at the wrong place
        // cannot match by chance. The first byte is zero, so code that treats the body as a C
        // string fails too.
        for (int i = 0; i < 5000; ++i) package_ += static_cast<char>(i * 7 % 251);
        UpdateState& run = UpdateRun();
        run.PatchUrl = QStringLiteral("http://a.example/up/p_1_0_2_7.exe");
        run.PatchHost = QStringLiteral("a.example");
        run.PatchFile = Path(QStringLiteral("patch/p_1_0_2_7.exe"));
        // This is the total that a file on disk and a Content-Range are measured against; a reply
        // need not state a length itself.
        run.PatchLength = 5000;
        QDir().mkpath(Path(QStringLiteral("patch")));
    }
    void Hold(const QByteArray& bytes) { Write(QStringLiteral("patch/p_1_0_2_7.exe"), bytes); }
    QByteArray Held() const { return Read(QStringLiteral("patch/p_1_0_2_7.exe")); }
    // Builds the answer to a request from byte `first`: 1000 gives "bytes 1000-4999/5000" and a
    // Content-Length of 4000. The body may be shorter than that, so that a test can feed the rest
    // in later reads.
    static QByteArray Reply206(qint64 first, const QByteArray& body) {
        return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(first) + "-4999/5000\r\n"
               "Content-Length: " + QByteArray::number(5000 - first) + "\r\nConnection: close\r\n\r\n" + body;
    }

    QByteArray package_;
    FakeSocketControl sock_{FakeSocketControl::kTcp};
    // A transfer carries state from one read to the next, so the tests that loop over cases make a
    // fresh one for each row instead of using this one.
    PatchTransfer transfer_;
};

TEST_F(PatchTransferTest, APartialFileAsksForTheRestAndIsCompletedExactly) {
    Hold(package_.left(1000));
    ASSERT_EQ(transfer_.SendRangeRequest(sock_), PatchTransfer::kMore);
    EXPECT_EQ(sock_.sent, QList<QByteArray>{QByteArray("GET http://a.example/up/p_1_0_2_7.exe HTTP/1.1\r\n"
                                                       "Host:a.example\r\n"
                                                       "Accept: */*\r\n"
                                                       "Pragma: no-cache\r\n"
                                                       "Cache-Control: no-cache\r\n"
                                                       "range: bytes=1000-\r\n"
                                                       "connection: close\r\n"
                                                       "\r\n")});
    // The header and the first body bytes in one read, the rest in two more.
    EXPECT_EQ(transfer_.ReceivePatchData(Reply206(1000, package_.mid(1000, 1500))), PatchTransfer::kMore);
    // The count runs from the start of the package, not of the reply: 1000 bytes held plus 1500
    // from this read.
    EXPECT_EQ(UpdateRun().PatchReceived, 2500);
    EXPECT_EQ(transfer_.ReceivePatchData(package_.mid(2500, 2000)), PatchTransfer::kMore);
    // Set by hand as a state other than idle, so that the check for kPatchIdle below shows that
    // completing the transfer resets it.
    UpdateRun().PatchState = UpdateState::kPatchRequestSent;
    EXPECT_EQ(transfer_.ReceivePatchData(package_.mid(4500)), PatchTransfer::kComplete);
    EXPECT_EQ(Held(), package_);
    EXPECT_EQ(UpdateRun().PatchReceived, 0);
    EXPECT_EQ(UpdateRun().PatchState, UpdateState::kPatchIdle);
    // Whatever comes after the end belongs to nothing.
    EXPECT_EQ(transfer_.ReceivePatchData("more"), PatchTransfer::kMore);
    EXPECT_EQ(Held(), package_);
}

TEST_F(PatchTransferTest, AHeaderSplitOverReadsIsJoinedBeforeAnyBodyByteIsWritten) {
    // Nothing is held here, so the request must carry no range line at all, rather than one
    // starting at 0.
    ASSERT_EQ(transfer_.SendRangeRequest(sock_), PatchTransfer::kMore);
    ASSERT_EQ(sock_.sent.size(), 1);
    EXPECT_FALSE(sock_.sent[0].contains("range:"));
    EXPECT_EQ(sock_.sent[0], QByteArray("GET http://a.example/up/p_1_0_2_7.exe HTTP/1.1\r\n"
                                        "Host:a.example\r\n"
                                        "Accept: */*\r\n"
                                        "Pragma: no-cache\r\n"
                                        "Cache-Control: no-cache\r\n"
                                        "connection: close\r\n"
                                        "\r\n"));
    // The cuts fall inside a header name and inside the blank line that ends the header: the
    // second piece ends in CR LF CR and the third brings the last LF with ten body bytes behind
    // it. A search for the end within a single read would miss it.
    for (const QByteArray& piece : {QByteArray("HTTP/1.1 200 OK\r\nContent-Le"), QByteArray("ngth: 5000\r\n\r"),
                                    QByteArray("\n") + package_.left(10)}) {
        EXPECT_EQ(transfer_.ReceivePatchData(piece), PatchTransfer::kMore);
    }
    EXPECT_EQ(Held(), package_.left(10));
    EXPECT_EQ(transfer_.ReceivePatchData(package_.mid(10)), PatchTransfer::kComplete);
    EXPECT_EQ(Held(), package_);
}

TEST_F(PatchTransferTest, AWholeAnswerToARangeRequestStartsTheFileAgain) {
    // The filler differs from the package, so any old byte that survives the restart shows up in
    // the comparison.
    Hold(QByteArray(1000, 'x'));
    ASSERT_EQ(transfer_.SendRangeRequest(sock_), PatchTransfer::kMore);
    EXPECT_TRUE(sock_.sent.value(0).contains("range: bytes=1000-\r\n"));
    EXPECT_EQ(transfer_.ReceivePatchData("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + package_.left(3000)),
              PatchTransfer::kMore);
    // A 200 body starts at byte 0 whatever was asked for. Appended to the old part it would give
    // 4000 bytes; the file must hold just the 3000 received.
    EXPECT_EQ(Held(), package_.left(3000));
    EXPECT_EQ(transfer_.ReceivePatchData(package_.mid(3000)), PatchTransfer::kComplete);
    EXPECT_EQ(Held(), package_);
}

TEST_F(PatchTransferTest, NothingIsWrittenBeyondThePackageLength) {
    ASSERT_EQ(transfer_.SendRangeRequest(sock_), PatchTransfer::kMore);
    // The reply has no Content-Length, so the end can only come from PatchLength: of the 5700 body
    // bytes, 5000 are kept and the 700 behind them are dropped within the same read.
    EXPECT_EQ(transfer_.ReceivePatchData("HTTP/1.1 200 OK\r\n\r\n" + package_ + QByteArray(700, 'L')),
              PatchTransfer::kComplete);
    EXPECT_EQ(Held(), package_);
}

// A file that cannot take the package stops the transfer as the file's fault
// and not the source's, with the reason in the user's words: a full disk,
// which takes part of the bytes first (what was written stays to be
// resumed), a disk that takes no writes, and a pipe at the file's name, which
// is not waited on.
TEST_F(PatchTransferTest, AFileThatCannotTakeThePackageStopsTheTransferInTheUsersWords) {
    using Call = DiskFault::Call;
    const struct {
        const char* name;
        Call call;
        int error;
        bool pipe;
        QString words;
        QByteArray held;
        QString why;  // in the log; the words when empty
    } cases[] = {
        {"a full disk", Call::Write, ENOSPC, false, QStringLiteral("磁盘空间不足"), package_.left(2500), {}},
        {"a read-only disk", Call::Open, EROFS, false, QStringLiteral("磁盘是只读的"), {}, {}},
        {"a pipe", Call::Open, 0, true, QStringLiteral("不是普通文件"), {}, QStringLiteral("it is not a regular file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one file name. What the row before left would change the request, and
        // mkfifo fails on a name that exists.
        QFile::remove(UpdateRun().PatchFile);
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(UpdateRun().PatchFile).constData(), 0644), 0);
        }
        PatchTransfer transfer;
        ASSERT_EQ(transfer.SendRangeRequest(sock_), PatchTransfer::kMore);
        // The fault is set up only after the request has gone out, so the refusal has to come from
        // storing the reply. The pipe row has no error to inject; its path "/none" matches nothing
        // and the pipe itself is the obstacle.
        const DiskFault fault(c.call, c.error ? QStringLiteral("/p_1_0_2_7.exe") : QStringLiteral("/none"), c.error);
        EXPECT_EQ(transfer.ReceivePatchData("HTTP/1.1 200 OK\r\n\r\n" + package_), PatchTransfer::kNotStored);
        // The log and the user may get different texts: the pipe row has a log reason of its own,
        // while the other two log the same words the user sees.
        EXPECT_EQ(transfer.RefusalReason(),
                  QStringLiteral("cannot write %1: %2").arg(UpdateRun().PatchFile, c.why.isEmpty() ? c.words : c.why));
        EXPECT_EQ(transfer.RefusalWords(), c.words);
        // Nothing was made where nothing could be written.
        if (c.held.isEmpty()) {
            // This asks for a regular file and not for mere existence, because in the pipe row the
            // pipe is still at the name.
            EXPECT_FALSE(QFileInfo(UpdateRun().PatchFile).isFile());
        } else {
            EXPECT_EQ(Held(), c.held);
        }
    }
}

TEST_F(PatchTransferTest, RepliesThatAreNotTheAskedBytesAreRefusedAndTheFileStays) {
    // Each reply meets a file of 1000 bytes and a request from byte 1000. The ranges are wrong in
    // one point each: a start at 0, a total of 6000 instead of 5000, or no total. The two content
    // coding rows answer 200, which would start the file again, so they also show that the refusal
    // comes before the old part is cut away.
    struct Case {
        const char* name;
        QByteArray reply;
    } cases[] = {
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
        {"416", "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */5000\r\n\r\n"},
        {"500", "HTTP/1.1 500 Internal Server Error\r\n\r\n"},
        {"206 from another byte", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4999/5000\r\n\r\nxxxx"},
        {"206 without a range", "HTTP/1.1 206 Partial Content\r\nContent-Length: 4000\r\n\r\nxxxx"},
        {"no status line", "Content-Length: 4000\r\n\r\nxxxx"},
        {"header without end", "HTTP/1.1 206 Partial Content\r\nX: " + QByteArray(70 * 1024, 'a')},
        {"206 of another total", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-5999/6000\r\n\r\nxxxx"},
        {"206 of an unknown total", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-4999/*\r\n\r\nxxxx"},
        {"chunked", "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-4999/5000\r\n"
                    "Transfer-Encoding: chunked\r\n\r\n4\r\nxxxx\r\n0\r\n\r\n"},
        {"gzip", "HTTP/1.1 200 OK\r\ncontent-encoding: gzip\r\n\r\nxxxx"},
        {"any content coding", "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\n\r\nxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(package_.left(1000));
        FakeSocketControl sock(FakeSocketControl::kTcp);
        PatchTransfer transfer;
        ASSERT_EQ(transfer.SendRangeRequest(sock), PatchTransfer::kMore);
        EXPECT_EQ(transfer.ReceivePatchData(c.reply), PatchTransfer::kRefused);
        EXPECT_FALSE(transfer.RefusalReason().isEmpty());
        // After a refusal the transfer takes further bytes without an error but must not write
        // them; the next check would find "yyyy" in the file.
        EXPECT_EQ(transfer.ReceivePatchData("yyyy"), PatchTransfer::kMore);
        EXPECT_EQ(Held(), package_.left(1000));
    }
    // The Content-Range header name counts in any letter case, and a
    // transfer coding of identity is no coding.
    Hold(package_.left(1000));
    // The reply that follows says "206 OK", so it is the number that counts and not the phrase
    // after it.
    ASSERT_EQ(transfer_.SendRangeRequest(sock_), PatchTransfer::kMore);
    EXPECT_EQ(transfer_.ReceivePatchData("HTTP/1.1 206 OK\r\ncontent-range: bytes 1000-4999/5000\r\n"
                                         "Transfer-Encoding: identity\r\n\r\n" +
                                         package_.mid(1000)),
              PatchTransfer::kComplete);
    EXPECT_EQ(Held(), package_);
}

TEST_F(PatchTransferTest, ACompleteFileIsNotAskedForAndALongerOneIsFetchedAgain) {
    Hold(package_);
    EXPECT_EQ(transfer_.SendRangeRequest(sock_), PatchTransfer::kComplete);
    EXPECT_TRUE(sock_.sent.isEmpty());
    EXPECT_EQ(Held(), package_);

    // With 5004 bytes the file is longer than the package and cannot be a part of it, so the
    // request asks for the whole and progress starts at 0.
    Hold(package_ + "tail");
    EXPECT_EQ(transfer_.SendRangeRequest(sock_), PatchTransfer::kMore);
    ASSERT_EQ(sock_.sent.size(), 1);
    EXPECT_FALSE(sock_.sent[0].contains("range:"));
    EXPECT_EQ(UpdateRun().PatchReceived, 0);
    EXPECT_EQ(transfer_.ReceivePatchData("HTTP/1.1 200 OK\r\n\r\n" + package_), PatchTransfer::kComplete);
    EXPECT_EQ(Held(), package_);
}

// Only a regular file of this account's that no other account may write
// holds a part fetched. Bytes that others may have written (every account,
// or a group this account does not have to itself) are no part of the
// package: it comes whole into a new file in their place, which only its
// owner may write, so that a descriptor another account opened on the old
// one writes nothing into it. Another account's file at the name is neither
// continued nor written.
TEST_F(PatchTransferTest, OnlyAFileNoOtherAccountMayWriteHoldsAPartFetched) {
    const gid_t group = ::getegid();
    // The second and third rows have the same mode, 0664, and differ only in whose group it is, so
    // the mode alone cannot decide whether the bytes are kept.
    const struct {
        const char* name;
        mode_t mode;
        bool ownGroup;  // the file's group is this account's own
        bool anotherAccounts;
        bool part;  // its bytes are a part fetched
    } cases[] = {
        {"this account's, no other may write it", 0644, false, false, true},
        {"this account's, its own group may write it", 0664, true, false, true},
        {"this account's, a group of others may write it", 0664, false, false, false},
        {"this account's, every account may write it", 0666, false, false, false},
        {"another account's", 0644, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The socket is shared by all rows, and the check below expects exactly one request.
        sock_.sent.clear();
        QFile::remove(Path(QStringLiteral("patch/p_1_0_2_7.exe")));
        Hold(package_.left(1000));
        const QByteArray name = QFile::encodeName(UpdateRun().PatchFile);
        // The owner stays as it is with -1. The group is set outright because a new file may take
        // the group of its folder instead of the process's.
        ASSERT_EQ(::chown(name.constData(), static_cast<uid_t>(-1), group), 0);
        // Set by chmod, since a mode given at creation would lose bits to the umask and 0666 might
        // never be reached.
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        // What another account opened while it could write the file.
        const int theirs = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(theirs, 0);
        auto view = std::make_shared<AccountView>();
        // The view decides whether the file's group counts as this account's own; the real group
        // is the same in every row.
        view->ownGroups = c.ownGroup ? QList<gid_t>{group} : QList<gid_t>{};
        if (c.anotherAccounts) view->others << QDir::cleanPath(UpdateRun().PatchFile);
        const ActingAs account(view);
        PatchTransfer transfer;
        ASSERT_EQ(transfer.SendRangeRequest(sock_), PatchTransfer::kMore);
        ASSERT_EQ(sock_.sent.size(), 1);
        EXPECT_EQ(sock_.sent[0].contains("range: bytes=1000-"), c.part);
        const QByteArray reply = c.part ? Reply206(1000, package_.mid(1000)) : "HTTP/1.1 200 OK\r\n\r\n" + package_;
        const int result = transfer.ReceivePatchData(reply);
        // The write succeeds even when the old file has lost its name, as the descriptor still
        // refers to it. Where the file was kept, it overwrites the first six bytes of the package,
        // which is why the contents are compared only in the rows that got a new file.
        EXPECT_EQ(::pwrite(theirs, "theirs", 6, 0), 6);
        ::close(theirs);
        struct stat after {};
        ASSERT_EQ(::stat(name.constData(), &after), 0);
        if (c.anotherAccounts) {
            EXPECT_EQ(result, PatchTransfer::kNotStored);
            EXPECT_EQ(transfer.RefusalWords(), QStringLiteral("另一个帐户的文件"));
            EXPECT_EQ(after.st_ino, before.st_ino);
            continue;
        }
        EXPECT_EQ(result, PatchTransfer::kComplete) << transfer.RefusalReason().toStdString();
        // The same inode means the file was continued in place, a different one that it was
        // replaced. The descriptor held open during the transfer keeps the old inode in use, so
        // its number cannot come back for the new file.
        EXPECT_EQ(after.st_ino == before.st_ino, c.part);
        if (c.part) continue;
        EXPECT_EQ(Held(), package_);
        // The mask 022 covers the write bits of group and others.
        EXPECT_EQ(after.st_mode & 022, 0u);
    }
}

// Another account's link put at the package's name, or in place of its
// folder, between the look and the open leads the transfer nowhere: the
// first account's files it points at stay as they were.
TEST_F(PatchTransferTest, ALinkPutInPlaceOfTheFileOrItsFolderSinceTheLookIsNotFollowed) {
    const TempFolder home;
    const QString patch = Path(QStringLiteral("patch"));
    const QString name = UpdateRun().PatchFile;
    // The first link points to a file that does not exist in `home`, so following it while
    // creating would make one there. The second moves the real folder aside and puts a link to
    // `home` under its name, so opening by the full path again would land in `home`.
    const struct {
        const char* what;
        std::function<void()> swap;
        int result;
    } cases[] = {
        {"at the name", [&] { QFile::link(home.Path(QStringLiteral(".bash_aliases")), name); }, PatchTransfer::kNotStored},
        {"at the folder",
         [&] {
             EXPECT_EQ(std::rename(QFile::encodeName(patch).constData(),
                                   QFile::encodeName(patch + QStringLiteral(".looked-at")).constData()),
                       0);
             QFile::link(home.path(), patch);
         },
         PatchTransfer::kMore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This takes away a link at the folder's name. If one were still there, the recursive
        // removal below could go through it and empty `home`.
        QFile::remove(patch);
        QDir(patch + QStringLiteral(".looked-at")).removeRecursively();
        QDir(patch).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(patch));
        home.Write(QStringLiteral(".bashrc"), "the first account's shell settings");
        const QStringList before = home.Contents();
        PatchTransfer transfer;
        ASSERT_EQ(transfer.SendRangeRequest(sock_), PatchTransfer::kMore);
        // The links the test makes are another account's from here on.
        const platform::userdata::LinkAccountForTests another(::geteuid() + 1, false);
        bool swapped = false;
        // The swap happens inside the first open of the package's name, right before the real
        // call, which is the latest moment it can come. The hook calls a saved copy of the system
        // calls, so it does not call itself.
        Disk().open = [&, system = SystemDiskCalls()](const char* path, int flags, mode_t mode) {
            if (!swapped && QByteArray(path).endsWith("/p_1_0_2_7.exe")) {
                swapped = true;
                c.swap();
            }
            return system.open(path, flags, mode);
        };
        const int result = transfer.ReceivePatchData("HTTP/1.1 200 OK\r\n\r\n" + package_.left(100));
        // Put back before the checks, because the hook refers to variables of this loop pass.
        Disk() = SystemDiskCalls();
        // Without this the row would pass even if the hook had never matched a path and no link
        // had been put in place.
        EXPECT_TRUE(swapped);
        EXPECT_EQ(result, c.result) << transfer.RefusalReason().toStdString();
        if (c.result == PatchTransfer::kNotStored) {
            EXPECT_EQ(transfer.RefusalWords(), QStringLiteral("另一个帐户建立的符号链接"));
        } else {
            // Written in the folder that was looked at.
            EXPECT_EQ(Read(QStringLiteral("patch.looked-at/p_1_0_2_7.exe")), package_.left(100));
        }
        // The snapshot was taken before the swap, so a file created, changed or removed through
        // either link shows here.
        EXPECT_EQ(home.Contents(), before);
    }
}

TEST(PatchUrls, TheHostAndWhereToConnect) {
    struct Case {
        const char* url;
        const char* host;
        const char* connectHost;
        int port;
    } cases[] = {
        {"http://a.example/up/p.exe", "a.example", "a.example", 80},
        {"http://a.example", "a.example", "a.example", 80},
        {"http://127.0.0.1:8080/patch/p.exe", "127.0.0.1:8080", "127.0.0.1", 8080},
        {"HTTP://a.example/p.exe", "HTTP:", "HTTP:", 80},
        {"a.example/p.exe", "a.example", "a.example", 80},
        {"http://a.example:99999/p.exe", "a.example:99999", "a.example:99999", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const QString host = HostOfUrl(QString::fromLatin1(c.url));
        EXPECT_EQ(host, QString::fromLatin1(c.host));
        // ConnectTarget is given the result of HostOfUrl and not the address, so each row checks
        // the two in sequence.
        EXPECT_EQ(ConnectTarget(host).host, QString::fromLatin1(c.connectHost));
        EXPECT_EQ(ConnectTarget(host).port, c.port);
    }
}

}  // namespace
}  // namespace launcher::test
