// Whole update runs with patch packages, against the update service and its
// package host on loopback.
#include "launch/core/FailedRelease.h"
#include "launch/core/PatchFolder.h"
#include "launch/core/StoredPackages.h"
#include "launch/core/UpdaterSwap.h"
#include "launch/core/Updater.h"
#include "platform/paths/SystemWords.h"
#include "platform/paths/WholeFile.h"
#include "platform/userdata/LinkRule.h"
#include "testkit/patchgen/PatchPackage.h"
#include "testkit/update/PatchHost.h"
#include "tests/launch/core/AccountView.h"
#include "tests/launch/core/CaseInsensitiveDiskCalls.h"
#include "tests/launch/core/DiskFault.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTimer>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher::test {
namespace {

using PatchFault = testkit::PatchHost::Fault;

QByteArray FileBytes(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed) % 253);
    return bytes;
}

// A package of version `version` with one file, "data\<version>.bin", of
// `size` bytes, in a folder it creates.
QByteArray Package(const QString& version, int size = 200000) {
    testkit::PatchPackage package;
    package.version = version;
    package.folders << QStringLiteral("data");
    package.files << testkit::PackageFile{QStringLiteral("data\\%1.bin").arg(version), FileBytes(size, size % 7)};
    const testkit::BuiltPackage built = testkit::BuildPatchPackage(package);
    EXPECT_TRUE(built.ok()) << built.error.toStdString();
    return built.bytes;
}

class UpdaterPatch : public UpdaterHarness {
protected:
    void SetUp() override {
        UpdaterHarness::SetUp();
        ASSERT_TRUE(patches_.Listen());
        Install();
        Write(QStringLiteral("gamelist.xml"), {});
        service_.SetVersionReply(testkit::UpdateService::VersionReply(0, Md5({})));
    }
    // The service offers `name` to an installation of `version`, from
    // the package host and any further sources.
    void Offer(const QString& version, const QString& name, const QByteArray& package, QStringList sources = {}) {
        patches_.PutPackage(name, package);
        if (sources.isEmpty()) sources << patches_.Url(name);
        service_.SetVersionReplyFor(version, testkit::UpdateService::VersionReply(1, Md5({}), package.size(), sources));
    }
    // Runs the fixture's updater until it ends or says something.
    void Run() {
        if (updater_.Load()) RunToEnd(updater_, shell_);
    }
    // Starts `updater` and runs it with its timer ticking every 20 ms.
    static void RunToEnd(Updater& updater, const FakeShell& shell) {
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { updater.PatchTimer(); });
        ticker.start(20);
        updater.Init();
        RunUntil([&] { return updater.Ended() || !shell.messages.isEmpty(); });
    }
    QStringList VersionQueries() const { return service_.Requests().filter(QStringLiteral("version.php")); }
    // The names below the program folder that look like what a release makes
    // only for a while, sorted.
    QStringList Temporaries() const {
        static const QRegularExpression temporary(QStringLiteral(
            "(\\.launch-tmp|\\.tmp|\\.xxx|^tmpb\\.ini|^launch\\.journal|^launch\\.new|\\.md5|\\.korvath-save-\\w{6})(-[0-9]+)?$"));
        QStringList found;
        QDirIterator files(program_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString relative = QDir(program_.path()).relativeFilePath(files.next());
            if (temporary.match(QFileInfo(relative).fileName()).hasMatch()) found << relative;
        }
        found.sort();
        return found;
    }
    QString Version() const { return QString::fromLatin1(Read(QStringLiteral("ver.ini"))); }
    // A release of a package with the new updater `bytes`, whose last step
    // finds the running updater's name taken: the new one waits as
    // "launch.new".
    void StageNewUpdater(const QByteArray& bytes) {
        Write(QStringLiteral("launch"), "old updater");
        testkit::PatchPackage package;
        package.version = QStringLiteral("1.0.2.7");
        package.files << testkit::PackageFile{QStringLiteral("launch"), bytes};
        const QByteArray built = testkit::BuildPatchPackage(package).bytes;
        Write(QStringLiteral("patch/p_1_0_2_7.exe"), built);
        FakeShell shell;
        PackageRelease release(shell, [this] {
            QFile::remove(Path(QStringLiteral("launch")));
            QDir().mkpath(Path(QStringLiteral("launch/held")));
            return false;
        });
        ASSERT_EQ(release.ReleasePackage(Path(QStringLiteral("patch/p_1_0_2_7.exe")), built.size()),
                  PackageRelease::Outcome::Incomplete);
        ASSERT_EQ(Read(QStringLiteral("launch.new")), bytes);
        ASSERT_EQ(RecordedStagedPath(program_.path()), Path(QStringLiteral("launch.new")));
        UpdateRun() = {};
    }
    // One start of the updater, run to its end, followed by the start of the
    // new updater when it put one in its place; what they showed.
    QList<Message> StartOnce() {
        QList<Message> shown;
        for (int starts = 0; starts < 3; ++starts) {
            UpdateRun() = {};
            const qsizetype before = started_.size();
            FakeShell shell;
            Updater updater(shell, Config(), Services());
            if (updater.Load()) RunToEnd(updater, shell);
            shown << shell.messages;
            if (started_.size() == before || started_.last().first != Path(QStringLiteral("launch"))) break;
            // A new updater that finds the new version is offered nothing.
            if (Version().contains(QStringLiteral("ver=1.0.2.7"))) break;
        }
        return shown;
    }
    // What took the updater's name goes; the old updater is back.
    void FreeUpdaterName() {
        QDir(Path(QStringLiteral("launch"))).removeRecursively();
        Write(QStringLiteral("launch"), "old updater");
    }

    testkit::PatchHost patches_;
    FakeShell shell_;
    Updater updater_{shell_, Config(), Services()};
};

TEST_F(UpdaterPatch, ADroppedTransferResumesAndTheReleasedVersionIsAskedAbout) {
    const QByteArray package = Package(QStringLiteral("1.0.2.7"));
    Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), package);
    patches_.SetFault(QStringLiteral("p_1_0_2_7.exe"), {PatchFault::DropMidBody, 150000, 1});
    Run();

    const QList<QByteArray> requests = patches_.Requests();
    ASSERT_EQ(requests.size(), 2);
    const QByteArray url = patches_.Url(QStringLiteral("p_1_0_2_7.exe")).toLatin1();
    EXPECT_TRUE(requests[0].startsWith("GET " + url + " HTTP/1.1\r\nHost:127.0.0.1:" +
                                       QByteArray::number(patches_.Port()) + "\r\n"));
    EXPECT_FALSE(requests[0].contains("range:"));
    // The second asks for the bytes after the ones that came.
    const qsizetype range = requests[1].indexOf("range: bytes=");
    ASSERT_GE(range, 0);
    const qint64 from = requests[1].mid(range + 13, requests[1].indexOf('-', range) - range - 13).toLongLong();
    EXPECT_GT(from, 0);
    EXPECT_LE(from, 150000);

    EXPECT_EQ(Read(QStringLiteral("patch/p_1_0_2_7.exe")), package);
    EXPECT_EQ(Read(QStringLiteral("data/1.0.2.7.bin")), FileBytes(200000, 200000 % 7));
    EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.7")));
    EXPECT_EQ(VersionQueries(), (QStringList{Query(), Query(QStringLiteral("1.0.2.7"))}));
    EXPECT_EQ(shell_.madeVisible, 2);  // for the transfer and after the release
    ASSERT_EQ(started_.size(), 1);
    EXPECT_EQ(started_[0].first, Path(QStringLiteral("Korvath")));
    EXPECT_EQ(started_[0].second, QStringList{QStringLiteral("launch")});
    EXPECT_TRUE(shell_.messages.isEmpty());
}

TEST_F(UpdaterPatch, TwoPackagesAreReleasedInTwoCyclesAndOldPackagesAreCleanedUp) {
    Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), Package(QStringLiteral("1.0.2.7"), 3000));
    Offer(QStringLiteral("1.0.2.7"), QStringLiteral("p_1_0_2_8.exe"), Package(QStringLiteral("1.0.2.8"), 5000));
    Write(QStringLiteral("patch/readme.txt"), "old");
    Write(QStringLiteral("patch/a.b.c"), "kept");
    Run();
    EXPECT_EQ(VersionQueries(), (QStringList{Query(), Query(QStringLiteral("1.0.2.7")), Query(QStringLiteral("1.0.2.8"))}));
    EXPECT_EQ(Read(QStringLiteral("data/1.0.2.7.bin")).size(), 3000);
    EXPECT_EQ(Read(QStringLiteral("data/1.0.2.8.bin")).size(), 5000);
    EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.8")));
    // A package below the installed version: gone; the installed one's
    // package, which the note of stored packages still names, and the
    // user's files stay.
    EXPECT_EQ(QDir(Path(QStringLiteral("patch"))).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("a.b.c"), QStringLiteral("p_1_0_2_8.exe"), QStringLiteral("readme.txt")}));
    EXPECT_EQ(StoredPackages(Path(QStringLiteral("patch"))), QStringList{QStringLiteral("p_1_0_2_8.exe")});
    EXPECT_EQ(started_.size(), 1);
}

// A package stating the installed version (the same numbers, however
// written) or an older one would be released again at every start: it is
// released never, said at each start that meets it, deleted so that the next
// start fetches it anew, and the client starts with the files as they are.
TEST_F(UpdaterPatch, APackageNotNewerThanTheInstalledVersionIsSaidAndNeverReleased) {
    for (const QString& packageVersion : {QStringLiteral("1.0.2.6"), QStringLiteral("1.0.2.06"), QStringLiteral("1.0.2.5")}) {
        SCOPED_TRACE(packageVersion.toStdString());
        const QString name = QStringLiteral("p_same%1.exe").arg(packageVersion);
        Offer(QStringLiteral("1.0.2.6"), name, Package(packageVersion, 3000));
        for (int start = 0; start < 2; ++start) {
            started_.clear();
            UpdateRun() = {};
            const qsizetype fetched = patches_.Requests().size();
            FakeShell shell;
            Updater updater{shell, Config(), Services()};
            ASSERT_TRUE(updater.Load());
            RunToEnd(updater, shell);
            EXPECT_TRUE(updater.Ended());
            EXPECT_EQ(patches_.Requests().size(), fetched + 1) << "fetched at each start";
            ASSERT_EQ(shell.messages.size(), 1);
            EXPECT_EQ(shell.messages[0].text, QStringLiteral("补丁包已损坏：%1").arg(Path(QStringLiteral("patch/") + name)));
            EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("patch/") + name)));
            EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("data/%1.bin").arg(packageVersion))));
            EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
            ASSERT_EQ(started_.size(), 1);
            EXPECT_EQ(started_[0].first, Path(QStringLiteral("Korvath")));
        }
    }
}

// A package whose INI block came damaged (one bit read wrong by a mirror, a
// block of zeros, a list count or a name read as another), or whose files
// could not all be released, writes nothing: it is deleted, the user is told
// in the update window, the client starts with the files as they are, and
// the next start asks for the package again and releases it once it comes
// whole.
TEST_F(UpdaterPatch, ADamagedPackageIsSaidDeletedAndFetchedAgainAtTheNextStart) {
    const QByteArray good = Package(QStringLiteral("1.0.2.7"), 3000);
    // Packages whose INI block is whole, but whose files could not all be
    // released: an FMZ file read wrong in the data area, a folder left out.
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.folders << QStringLiteral("data");
    package.files << testkit::PackageFile{QStringLiteral("data\\1.0.2.7.bin"), FileBytes(3000, 1), true};
    QByteArray unexpanded = testkit::BuildPatchPackage(package).bytes;
    unexpanded[PackageRelease::kDataBlock * PackageRelease::kPackageBlock] ^= 0x10;  // "FMZ" read as "VMZ"
    package.folders.clear();
    package.files[0].compress = false;
    const QByteArray unmade = testkit::BuildPatchPackage(package).bytes;
    const qsizetype iniStart = PackageRelease::kIniBlock * PackageRelease::kPackageBlock;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"[filelong] read as [filemong]", QByteArray(good).replace("[filelong]", "[filemong]")},
        {"a block of zeros", QByteArray(good).replace(iniStart, 100 * 1024, QByteArray(100 * 1024, '\0'))},
        {"more files than the package holds", QByteArray(good).replace("[file]\r\nnum=1", "[file]\r\nnum=9")},
        {"[folder] num=1 read as 0", QByteArray(good).replace("[folder]\r\nnum=1", "[folder]\r\nnum=0")},
        {"a file's name read as another", QByteArray(good).replace("1=data\\1.0.2.7.bin", "1=data\\1.0.2.7.bhn")},
        {"an FMZ file that does not expand", unexpanded},
        {"a file in a folder it does not make", unmade},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install();
        QDir(Path(QStringLiteral("patch"))).removeRecursively();
        QDir(Path(QStringLiteral("data"))).removeRecursively();
        Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), c.bytes);
        const auto unlocked = [](QStringList entries) {
            entries.removeIf([](const QString& entry) {
                return entry.startsWith(QStringLiteral("launch.lock")) || entry.startsWith(QStringLiteral("patch/"));
            });
            return entries;
        };
        const QStringList before = unlocked(program_.Contents());
        started_.clear();
        {
            UpdateRun() = {};
            FakeShell shell;
            Updater updater(shell, Config(), Services());
            ASSERT_TRUE(updater.Load());
            RunToEnd(updater, shell);
            ASSERT_EQ(shell.messages.size(), 1);
            EXPECT_EQ(shell.messages[0].text, QStringLiteral("补丁包已损坏：%1").arg(Path(QStringLiteral("patch/p_1_0_2_7.exe"))));
            EXPECT_TRUE(updater.Ended());
            EXPECT_EQ(shell.statuses.value(shell.statuses.size() - 1), QStringLiteral("更新未完成，正在启动Korvath对战平台..."));
        }
        ASSERT_EQ(started_.size(), 1);
        EXPECT_EQ(started_[0].first, Path(QStringLiteral("Korvath")));
        // Nothing of the install changed; the package went.
        EXPECT_EQ(unlocked(program_.Contents()), before);
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("patch/p_1_0_2_7.exe"))));

        // The next start asks again, and a whole package is released.
        Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), good);
        const qsizetype fetched = patches_.Requests().size();
        started_.clear();
        UpdateRun() = {};
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        ASSERT_TRUE(updater.Load());
        RunToEnd(updater, shell);
        EXPECT_TRUE(shell.messages.isEmpty()) << shell.messages.value(0).text.toStdString();
        ASSERT_EQ(patches_.Requests().size(), fetched + 1);
        EXPECT_FALSE(patches_.Requests().last().contains("range:"));
        EXPECT_EQ(Read(QStringLiteral("data/1.0.2.7.bin")), FileBytes(3000, 3000 % 7));
        EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.7")));
        ASSERT_EQ(started_.size(), 1);
        service_.SetVersionReplyFor(QStringLiteral("1.0.2.7"), testkit::UpdateService::VersionReply(0, Md5({})));
    }
}

// A package this account owns but cannot read (mode 0200, or the disk
// refuses the read) is not damaged: the user is told the system's reason,
// the package stays, and the client starts; the updater never waits on
// nothing.
TEST_F(UpdaterPatch, APackageThatCannotBeReadIsSaidAndTheClientStarts) {
    const QByteArray package = Package(QStringLiteral("1.0.2.7"), 3000);
    Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), package);
    Write(QStringLiteral("patch/p_1_0_2_7.exe"), package);
    const QStringList before = program_.Contents();
    QFile::setPermissions(Path(QStringLiteral("patch/p_1_0_2_7.exe")), QFile::WriteOwner);
    std::optional<DiskFault> refused;
    // Root reads what its mode forbids: the disk refuses in its place.
    if (::geteuid() == 0) refused.emplace(DiskFault::Call::Open, QStringLiteral("patch/p_1_0_2_7.exe"), EACCES);
    Run();
    ASSERT_EQ(shell_.messages.size(), 1);
    EXPECT_EQ(shell_.messages[0].text,
              QStringLiteral("无法读取更新包：patch\\p_1_0_2_7.exe（%1），请到官网下载最新版本！")
                  .arg(platform::OpenWords(Path(QStringLiteral("patch/p_1_0_2_7.exe")), EACCES)));
    EXPECT_TRUE(updater_.Ended());
    ASSERT_EQ(started_.size(), 1);
    EXPECT_EQ(started_[0].first, Path(QStringLiteral("Korvath")));
    EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.6")));
    refused.reset();
    QFile::setPermissions(Path(QStringLiteral("patch/p_1_0_2_7.exe")), QFile::ReadOwner | QFile::WriteOwner);
    QStringList after = program_.Contents();
    after.removeIf([](const QString& entry) { return entry.startsWith(QStringLiteral("launch.lock")); });
    // Compared whole, not printed: the package's bytes are long.
    EXPECT_TRUE(after == before);
}

TEST_F(UpdaterPatch, AWholeAnswerToARangeRequestAndALongerFileGiveThePackageOnlyFromItsStart) {
    const QByteArray package = Package(QStringLiteral("1.0.2.7"));
    struct Case {
        const char* name;
        PatchFault fault;
        QByteArray held;  // in the patch folder before
        QByteArray range;  // the request's range line, if any
        bool released;
    } cases[] = {
        {"200 to a range request", {PatchFault::IgnoreRange, 0, -1}, QByteArray(1000, 'x'), "range: bytes=1000-\r\n", true},
        {"a longer file, whole", {PatchFault::Longer, 5000, -1}, {}, {}, true},
        // Its bytes from 1000 on are not the rest of the package offered.
        {"a longer file, ranged", {PatchFault::Longer, 5000, -1}, package.left(1000), "range: bytes=1000-\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRun() = {};
        Install();
        QFile::remove(Path(QStringLiteral("patch/p_1_0_2_7.exe")));
        if (!c.held.isEmpty()) Write(QStringLiteral("patch/p_1_0_2_7.exe"), c.held);
        const qsizetype requestsBefore = patches_.Requests().size();
        Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), package);
        patches_.SetFault(QStringLiteral("p_1_0_2_7.exe"), c.fault);
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        RunToEnd(updater, shell);
        ASSERT_EQ(patches_.Requests().size(), requestsBefore + 1);
        if (c.range.isEmpty()) {
            EXPECT_FALSE(patches_.Requests().last().contains("range:"));
        } else {
            EXPECT_TRUE(patches_.Requests().last().contains(c.range));
        }
        if (!c.released) {
            EXPECT_EQ(Read(QStringLiteral("patch/p_1_0_2_7.exe")), c.held);
            EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
            ASSERT_EQ(shell.messages.size(), 1);
            EXPECT_EQ(shell.messages[0].text, kNetworkFailure);
            continue;
        }
        EXPECT_EQ(Read(QStringLiteral("patch/p_1_0_2_7.exe")), package);
        EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.7")));
        EXPECT_TRUE(shell.messages.isEmpty()) << shell.messages.value(0).text.toStdString();
    }
}

TEST_F(UpdaterPatch, AnErrorStatusFailsTheSourceAndTheNextOneIsUsed) {
    const QByteArray package = Package(QStringLiteral("1.0.2.7"), 4000);
    testkit::PatchHost second;
    ASSERT_TRUE(second.Listen());
    second.PutPackage(QStringLiteral("p_1_0_2_7.exe"), package);
    Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), package,
          {patches_.Url(QStringLiteral("p_1_0_2_7.exe")), second.Url(QStringLiteral("p_1_0_2_7.exe"))});
    patches_.SetFault(QStringLiteral("p_1_0_2_7.exe"), {PatchFault::ServerError, 0, -1});
    Run();
    EXPECT_EQ(patches_.Requests().size(), 1);
    EXPECT_EQ(second.Requests().size(), 1);
    EXPECT_EQ(Read(QStringLiteral("data/1.0.2.7.bin")).size(), 4000);
    EXPECT_EQ(started_.size(), 1);
}

TEST_F(UpdaterPatch, WhenEverySourceAnswersWithAnErrorTheRunEnds) {
    for (const PatchFault::Kind kind : {PatchFault::NotFound, PatchFault::RangeNotSatisfiable, PatchFault::ServerError}) {
        SCOPED_TRACE(kind);
        UpdateRun() = {};
        Install();
        Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), Package(QStringLiteral("1.0.2.7"), 4000));
        patches_.SetFault(QStringLiteral("p_1_0_2_7.exe"), {kind, 0, -1});
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        RunToEnd(updater, shell);
        ASSERT_EQ(shell.messages.size(), 1);
        EXPECT_EQ(shell.messages[0].text, kNetworkFailure);
        EXPECT_EQ(shell.messages[0].title, QStringLiteral("Korvath对战平台"));
        EXPECT_EQ(UpdateRun().PatchSources[0].State, MirrorEntry::kFailed);
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
        EXPECT_TRUE(started_.isEmpty());
    }
}

TEST_F(UpdaterPatch, APackageWithANewUpdaterRestartsItOnceTheVersionIsWritten) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << testkit::PackageFile{QStringLiteral("launch"), "#!/bin/sh\n"};
    const testkit::BuiltPackage built = testkit::BuildPatchPackage(package);
    Write(QStringLiteral("launch"), "running updater");
    Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), built.bytes);
    Run();
    EXPECT_EQ(Read(QStringLiteral("launch")), QByteArray("#!/bin/sh\n"));
    EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.7")));
    ASSERT_EQ(started_.size(), 1);
    EXPECT_EQ(started_[0].first, Path(QStringLiteral("launch")));
    EXPECT_TRUE(started_[0].second.isEmpty());
    EXPECT_EQ(shell_.ended, 1);
    EXPECT_EQ(VersionQueries().size(), 1);
    // The new updater finds none running.
    FakeShell next;
    Updater restarted(next, Config(), Services());
    EXPECT_TRUE(restarted.Load());
}

TEST_F(UpdaterPatch, ANewUpdaterLeftWaitingTakesItsPlaceAtTheNextStart) {
    StageNewUpdater("new updater");
    FreeUpdaterName();
    EXPECT_FALSE(updater_.Load());
    EXPECT_EQ(Read(QStringLiteral("launch")), QByteArray("new updater"));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("launch.new"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("launch.new.md5"))));
    ASSERT_EQ(started_.size(), 1);
    EXPECT_EQ(started_[0].first, Path(QStringLiteral("launch")));
    EXPECT_TRUE(started_[0].second.isEmpty());
    EXPECT_EQ(shell_.ended, 1);
    EXPECT_TRUE(service_.Requests().isEmpty());
    // The new updater finds none running, and nothing left to move.
    FakeShell next;
    Updater restarted(next, Config(), Services());
    EXPECT_TRUE(restarted.Load());
    EXPECT_EQ(started_.size(), 1);
}

TEST_F(UpdaterPatch, ANewUpdaterThatStillCannotMoveLeavesTheOldOneToRun) {
    StageNewUpdater("new updater");
    EXPECT_TRUE(updater_.Load());
    EXPECT_EQ(Read(QStringLiteral("launch.new")), QByteArray("new updater"));
    EXPECT_TRUE(started_.isEmpty());
    EXPECT_EQ(shell_.ended, 0);
    EXPECT_FALSE(log_.filter(QStringLiteral("cannot put the new updater")).isEmpty());
}

// Only a "launch.new" that a release wrote, as it wrote it, replaces the
// updater; any other stays as it is, and the updater runs.
TEST_F(UpdaterPatch, ALaunchNewThatNoReleaseWroteStaysAndTheUpdaterRuns) {
    const struct {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        {"the user's own", [this] { Write(QStringLiteral("launch.new"), "user's file"); }},
        {"changed after a release wrote it",
         [this] {
             StageNewUpdater("new updater");
             FreeUpdaterName();
             Write(QStringLiteral("launch.new"), "user's file");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        for (const char* name : {"launch.new", "launch.new.md5"}) QFile::remove(Path(QLatin1String(name)));
        Write(QStringLiteral("launch"), "old updater");
        c.prepare();
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        EXPECT_TRUE(updater.Load());
        EXPECT_EQ(Read(QStringLiteral("launch")), QByteArray("old updater"));
        EXPECT_EQ(Read(QStringLiteral("launch.new")), QByteArray("user's file"));
        EXPECT_TRUE(started_.isEmpty());
        EXPECT_EQ(shell.ended, 0);
        EXPECT_FALSE(log_.filter(QStringLiteral("leaves %1 alone").arg(Path(QStringLiteral("launch.new")))).isEmpty());
    }
}

// A new updater whose digest cannot be taken once it is written is not
// vouched for by a record of nothing: that step of the release fails, the
// new updater goes with it and the version stays, the next start finds no
// "launch.new" to leave, and once it can be read the package brings the new
// updater.
TEST_F(UpdaterPatch, ANewUpdaterThatCannotBeReadBackGoesWithItsRelease) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << testkit::PackageFile{QStringLiteral("launch"), "new updater"};
    Write(QStringLiteral("launch"), "old updater");
    Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), testkit::BuildPatchPackage(package).bytes);
    auto unreadable = std::make_unique<DiskFault>(DiskFault::Call::Read, QStringLiteral("/launch.new"), EIO);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        log_.clear();
        const QList<Message> shown = StartOnce();
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
        EXPECT_EQ(Read(QStringLiteral("launch")), QByteArray("old updater"));
        EXPECT_TRUE(Temporaries().isEmpty()) << Temporaries().join(' ').toStdString();
        EXPECT_EQ(started_.value(started_.size() - 1).first, Path(QStringLiteral("Korvath")));
        EXPECT_FALSE(log_.filter(QStringLiteral("cannot read %1: 磁盘读写错误").arg(Path(QStringLiteral("launch.new")))).isEmpty())
            << log_.join('\n').toStdString();
        EXPECT_TRUE(log_.filter(QStringLiteral("no release wrote it")).isEmpty()) << log_.join('\n').toStdString();
        if (start == 1) {
            EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QStringLiteral("无法更新文件：launch（磁盘读写错误），请到官网下载最新版本！"));
        }
    }
    EXPECT_GT(unreadable->failed(), 0);

    unreadable.reset();
    EXPECT_TRUE(StartOnce().isEmpty());
    EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.7\r\n"));
    EXPECT_EQ(Read(QStringLiteral("launch")), QByteArray("new updater"));
    EXPECT_TRUE(Temporaries().isEmpty()) << Temporaries().join(' ').toStdString();
}

// The start finds the release's version still in "ver.ini" and is offered
// the same package, already whole: it is released again without a transfer.
TEST_F(UpdaterPatch, APackageWithAFileThatCannotBeWrittenIsReleasedAgainAtTheNextStart) {
    Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), Package(QStringLiteral("1.0.2.7"), 3000));
    Write(QStringLiteral("data"), "a file where the package's folder goes");
    {
        FakeShell shell;
        Updater first(shell, Config(), Services());
        ASSERT_TRUE(first.Load());
        RunToEnd(first, shell);
        EXPECT_TRUE(shell.messages.isEmpty());
        EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.6")));
        EXPECT_EQ(VersionQueries().size(), 1);
        ASSERT_EQ(started_.size(), 1);
        EXPECT_EQ(started_[0].first, Path(QStringLiteral("Korvath")));
    }

    QFile::remove(Path(QStringLiteral("data")));
    UpdateRun() = {};
    FakeShell shell;
    Updater next(shell, Config(), Services());
    ASSERT_TRUE(next.Load());
    RunToEnd(next, shell);
    EXPECT_TRUE(shell.messages.isEmpty());
    EXPECT_EQ(Read(QStringLiteral("data/1.0.2.7.bin")).size(), 3000);
    EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.7")));
    EXPECT_EQ(patches_.Requests().size(), 1);
    EXPECT_EQ(started_.size(), 2);
}

// A package of every kind of step: a file written in two pieces, an FMZ file
// expanded, the updater itself, a folder and deletions, one by a pattern in
// a sub-folder.
testkit::PatchPackage EveryStep() {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.folders << QStringLiteral("data");
    QByteArray game;
    while (game.size() < 5000) game += "<room id=\"" + QByteArray::number(game.size()) + "\"/>\r\n";
    package.files << testkit::PackageFile{QStringLiteral("data\\a.bin"), FileBytes(100000, 1)}
                  << testkit::PackageFile{QStringLiteral("game.xml"), game, true}
                  << testkit::PackageFile{QStringLiteral("launch"), "new updater"};
    package.kill << QStringLiteral("old.txt") << QStringLiteral("sub\\old*.dat");
    return package;
}

// Every step of a release that fails ends in the old version with the client
// started, said in the log with the system's reason, and with no box of a
// file in use; a start that fails the same way again also tells the user
// which file, as the package names it (or the folder a deletion could not
// look in), and why, in his words: the system's, or the program's own in
// Chinese; the status line under the box
// no longer names a file being released. Where no note of the failure can be
// written, the first start tells him already. Once the step can be done, a
// start brings the new version: every file new, every listed deletion done.
TEST_F(UpdaterPatch, AFailingReleaseStepKeepsTheOldVersionStartsTheClientAndTellsTheUserTheSecondTime) {
    using Call = DiskFault::Call;
    const testkit::PatchPackage package = EveryStep();
    const QByteArray bytes = testkit::BuildPatchPackage(package).bytes;
    // Where the note of a failed release cannot be written.
    enum class NoteRefused { Nowhere, InTheProgramFolder, Anywhere };
    const struct {
        const char* name;
        Call call;
        const char* pathEnd;
        int error;
        const char* failed;  // the file the user is told about, as in the box
        const char* kept;    // a file that stays as it was while the version stays
        QByteArray held;     // what it holds
        NoteRefused note = NoteRefused::Nowhere;
    } cases[] = {
        {"open", Call::Open, "data/a.bin.launch-tmp", EACCES, "data\\a.bin", "data/a.bin", "old a"},
        {"write", Call::Write, "data/a.bin.launch-tmp", ENOSPC, "data\\a.bin", "data/a.bin", "old a"},
        {"sync", Call::Sync, "data/a.bin.launch-tmp", EIO, "data\\a.bin", "data/a.bin", "old a"},
        {"rename", Call::Rename, "data/a.bin", EPERM, "data\\a.bin", "data/a.bin", "old a"},
        {"the expansion's write", Call::Write, "game.xml.tmp", ENOSPC, "game.xml", "game.xml", "old game"},
        {"delete", Call::Unlink, "old.txt", EPERM, "old.txt", "old.txt", "old"},
        {"a folder's listing", Call::List, "/sub", EACCES, "sub", "sub/old1.dat", "old"},
        {"the version's write", Call::Rename, "/ver.ini", EPERM, "ver.ini", "ver.ini", "[ver]\r\nver=1.0.2.6\r\n"},
        {"the updater's own move", Call::Rename, "/launch", EPERM, "launch", "launch", "old updater"},
        {"the new updater's mode", Call::Chmod, "launch.new.launch-tmp", EPERM, "launch", "launch", "old updater"},
        {"the note in the program folder", Call::Open, "data/a.bin.launch-tmp", EACCES, "data\\a.bin", "data/a.bin",
         "old a", NoteRefused::InTheProgramFolder},
        {"the note anywhere", Call::Open, "data/a.bin.launch-tmp", EACCES, "data\\a.bin", "data/a.bin", "old a",
         NoteRefused::Anywhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh install; the package already fetched stays.
        for (const QString& name : QDir(program_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (name == QLatin1String("patch")) continue;
            QFileInfo(Path(name)).isDir() ? QDir(Path(name)).removeRecursively() : QFile::remove(Path(name));
        }
        QFile::remove(FailedReleasePath(user_.path()));
        Install();
        Write(QStringLiteral("gamelist.xml"), {});
        Write(QStringLiteral("data/a.bin"), "old a");
        Write(QStringLiteral("game.xml"), "old game");
        Write(QStringLiteral("launch"), "old updater");
        Write(QStringLiteral("old.txt"), "old");
        Write(QStringLiteral("sub/old1.dat"), "old");
        Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), bytes);
        started_.clear();
        const QString reason = platform::SystemWords(c.error);
        QList<DiskFault::Rule> rules;
        rules << DiskFault::Rule{c.call, QLatin1String(c.pathEnd), c.error};
        if (c.note == NoteRefused::InTheProgramFolder) {
            rules << DiskFault::Rule{Call::Rename, FailedReleasePath(program_.path()), EROFS};
        }
        if (c.note == NoteRefused::Anywhere) rules << DiskFault::Rule{Call::Rename, QStringLiteral("/launch.failed"), EROFS};
        auto fault = std::make_unique<DiskFault>(rules);

        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            log_.clear();
            const qsizetype queries = VersionQueries().size();
            const QList<Message> shown = StartOnce();
            EXPECT_EQ(VersionQueries().size(), queries + 1);
            EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
            EXPECT_EQ(Read(QLatin1String(c.kept)), c.held);
            EXPECT_EQ(started_.value(started_.size() - 1).first, Path(QStringLiteral("Korvath")));
            EXPECT_FALSE(log_.filter(Path(QString::fromLatin1(c.failed).replace(QLatin1Char('\\'), QLatin1Char('/'))) +
                                     QStringLiteral(": "))
                             .filter(reason)
                             .isEmpty())
                << log_.join('\n').toStdString();
            EXPECT_FALSE(log_.filter(QStringLiteral("the version stays at 1.0.2.6")).isEmpty());
            // Nothing the release made for a while is left, but a new
            // updater that waits for its name with its record.
            const QStringList waiting = c.call == Call::Rename && QLatin1String(c.pathEnd) == QLatin1String("/launch")
                                            ? QStringList{QStringLiteral("launch.new"), QStringLiteral("launch.new.md5")}
                                            : QStringList();
            EXPECT_EQ(Temporaries(), waiting);
            if (start == 1 && c.note != NoteRefused::Anywhere) {
                EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
                continue;
            }
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QStringLiteral("无法更新文件：%1（%2），请到官网下载最新版本！")
                                         .arg(QString::fromLatin1(c.failed), reason));
            EXPECT_EQ(shown[0].icon, UpdaterShell::Icon::Information);
            EXPECT_EQ(shown[0].title, QStringLiteral("Korvath对战平台"));
            EXPECT_EQ(shown[0].status, QStringLiteral("更新未完成，正在启动Korvath对战平台..."));
        }
        EXPECT_GT(fault->failed(), 0);

        // The disk is mended.
        fault.reset();
        EXPECT_TRUE(StartOnce().isEmpty());
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.7\r\n"));
        EXPECT_EQ(Read(QStringLiteral("data/a.bin")), package.files[0].bytes);
        EXPECT_EQ(Read(QStringLiteral("game.xml")), package.files[1].bytes);
        EXPECT_EQ(Read(QStringLiteral("launch")), QByteArray("new updater"));
        EXPECT_TRUE(QFileInfo(Path(QStringLiteral("launch"))).isExecutable());
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("old.txt"))));
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("sub/old1.dat"))));
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("launch.new"))));
        EXPECT_FALSE(QFile::exists(FailedReleasePath(program_.path())));
        EXPECT_FALSE(QFile::exists(FailedReleasePath(user_.path())));
        EXPECT_EQ(started_.value(started_.size() - 1).first, Path(QStringLiteral("launch")));
    }
}

TEST_F(UpdaterPatch, AUserDataFolderThatIsTheProgramFolderUpdates) {
    platform::SetUserDataFolder(program_.path());
    Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), Package(QStringLiteral("1.0.2.7"), 3000));
    Run();
    EXPECT_TRUE(shell_.messages.isEmpty()) << shell_.messages.value(0).text.toStdString();
    EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.7")));
    ASSERT_EQ(started_.size(), 1);
    EXPECT_EQ(started_[0].first, Path(QStringLiteral("Korvath")));
}

// The INI block of a package with a plain file, two FMZ files and the
// updater itself: what a release writes to "tmpb.ini" before any file.
QByteArray ReleaseBlock() {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << testkit::PackageFile{QStringLiteral("data\\x.bin"), FileBytes(10, 1)}
                  << testkit::PackageFile{QStringLiteral("game.xml"), FileBytes(200, 2), true}
                  << testkit::PackageFile{QStringLiteral("sub\\k.xml"), FileBytes(200, 3), true}
                  << testkit::PackageFile{QStringLiteral("launch"), FileBytes(200, 4), true};
    const testkit::BuiltPackage built = testkit::BuildPatchPackage(package);
    EXPECT_TRUE(built.ok()) << built.error.toStdString();
    return built.bytes.mid(300 * 1024, 100 * 1024);
}

// What a release of ReleaseBlock() killed mid-way may leave: each file under
// its replace temporary, each FMZ file and the temporary of its expansion.
const QStringList kReleaseLeftovers{
    QStringLiteral("data/x.bin.launch-tmp"), QStringLiteral("game.xml.xxx"), QStringLiteral("game.xml.xxx.launch-tmp"),
    QStringLiteral("game.xml.tmp"), QStringLiteral("sub/k.xml.xxx"), QStringLiteral("sub/k.xml.xxx.launch-tmp"),
    QStringLiteral("sub/k.xml.tmp"), QStringLiteral("launch.xxx"), QStringLiteral("launch.xxx.launch-tmp"),
    QStringLiteral("launch.new.tmp"), QStringLiteral("launch.new.md5.launch-tmp"), QStringLiteral("ver.ini.launch-tmp"),
};

// Names a user may give beside the updater's files, some of them like the
// updater's temporaries but not of a file the release lists.
const QStringList kUsersLookAlikes{
    QStringLiteral("mynotes.xxx"), QStringLiteral("mydocs/report.xxx"), QStringLiteral("photos/holiday.xxx"),
    QStringLiteral("photos/holiday.tmp"), QStringLiteral("mine.tmp"), QStringLiteral("photos/x.launch-tmp"),
    QStringLiteral("z.launch-tmp"), QStringLiteral("data/x.bin.tmp"), QStringLiteral("data/y.bin.launch-tmp"),
    QStringLiteral("sub/k.xml.launch-tmp"), QStringLiteral("launch.launch-tmp"), QStringLiteral("notes.tmp"),
    QStringLiteral("settings.config"), QStringLiteral("ver.ini.bak"), QStringLiteral("ver.ini.AbCdEf"),
    QStringLiteral("ver.ini.backup"), QStringLiteral("gamelist.xml.QwErTy"), QStringLiteral("ver.ini.korvath-save-AbCdEfG"),
    QStringLiteral("g3/3.xml.part.ZxCvBn"), QStringLiteral("ver.ini.AbCdEfG"), QStringLiteral("gamelist.xml.tmp"),
    QStringLiteral("g3/4.xml.part"), QStringLiteral("g3/3.xml"), QStringLiteral("gx/1.xml.part"),
    QStringLiteral("sub/tmpb.ini"), QStringLiteral("sub/ver.ini.korvath-save-AbCdEf"), QStringLiteral(".launch-tmp"),
    QStringLiteral("patch/p_1_0_2_7.exe"), QStringLiteral("x.launch-tmp.old"), QStringLiteral(".xxx"),
};

TEST_F(UpdaterPatch, AStartRemovesTheTemporariesOfAReleaseCutShortAndNothingElse) {
    const QStringList stale = kReleaseLeftovers + QStringList{
        QStringLiteral("tmpb.ini"), QStringLiteral("tmpb.ini.korvath-save-Zx12Cv"), QStringLiteral("ver.ini.korvath-save-AbCdEf"),
        QStringLiteral("gamelist.xml.korvath-save-QwErTy"), QStringLiteral("g12/12.xml.part"), QStringLiteral("g3/3.xml.part"),
        QStringLiteral("g3/3.xml.part.korvath-save-ZxCvBn"), QStringLiteral("launch.new.md5.korvath-save-Pq9Rs8"),
        QStringLiteral("tmpb.ini.launch-tmp"),
    };
    for (const QString& name : stale + kUsersLookAlikes) Write(name, "x");
    Write(QStringLiteral("tmpb.ini"), ReleaseBlock());
    ASSERT_TRUE(updater_.Load());
    for (const QString& name : stale) EXPECT_FALSE(QFile::exists(Path(name))) << name.toStdString();
    for (const QString& name : kUsersLookAlikes) EXPECT_TRUE(QFile::exists(Path(name))) << name.toStdString();
    EXPECT_EQ(log_.filter(QStringLiteral("left by an updater that was stopped")).size(), stale.size());
    EXPECT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.6\r\n"));
}

// With no release under way, every name stays, even those a release would
// have made: a "tmpb.ini" that is not a whole INI block was not written by one.
TEST_F(UpdaterPatch, WithNoReleaseUnderWayAStartRemovesNoneOfTheReleasesNames) {
    const struct Case {
        const char* what;
        QByteArray tempIni;  // empty: none
    } cases[] = {
        {"no tmpb.ini", {}},
        {"a tmpb.ini of the user's", ReleaseBlock().left(1000)},
    };
    for (const Case& c : cases) {
        QStringList kept = kReleaseLeftovers + kUsersLookAlikes;
        for (const QString& name : kept) Write(name, "x");
        if (!c.tempIni.isEmpty()) {
            Write(QStringLiteral("tmpb.ini"), c.tempIni);
            kept << QStringLiteral("tmpb.ini");
        }
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        ASSERT_TRUE(updater.Load()) << c.what;
        for (const QString& name : kept) EXPECT_TRUE(QFile::exists(Path(name))) << c.what << ": " << name.toStdString();
        EXPECT_TRUE(log_.filter(QStringLiteral("left by an updater that was stopped")).isEmpty()) << c.what;
    }
}

// On a disk that ignores letter case, the record of a release of an earlier
// version vouches only for the names it lists as they are stored: a user's
// "DATA/X.BIN.LAUNCH-TMP" or "Tmpb.INI" is his, and a "Tmpb.INI" is no
// record at all.
TEST_F(UpdaterPatch, AnEarlierReleasesRecordOnADiskIgnoringCaseRemovesOnlyItsOwnNames) {
    const CaseInsensitiveDiskCalls ignoring(program_.path());
    const QStringList users{QStringLiteral("data/X.BIN.LAUNCH-TMP"), QStringLiteral("Game.Xml.Tmp"),
                            QStringLiteral("SUB/K.XML.TMP"), QStringLiteral("VER.INI.launch-tmp")};
    const QStringList ours{QStringLiteral("game.xml.xxx"), QStringLiteral("launch.new.md5.launch-tmp"),
                           QStringLiteral("launch.xxx.launch-tmp")};
    for (const QString& name : users + ours) Write(name, "x");
    Write(QStringLiteral("Tmpb.INI"), ReleaseBlock());
    {
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        ASSERT_TRUE(updater.Load());
    }
    for (const QString& name : users + ours) EXPECT_TRUE(QFile::exists(Path(name))) << name.toStdString();
    EXPECT_EQ(Read(QStringLiteral("Tmpb.INI")), ReleaseBlock());

    QFile::remove(Path(QStringLiteral("Tmpb.INI")));
    Write(QStringLiteral("tmpb.ini"), ReleaseBlock());
    ASSERT_TRUE(updater_.Load());
    for (const QString& name : users) EXPECT_EQ(Read(name), "x") << name.toStdString();
    for (const QString& name : ours) EXPECT_FALSE(QFile::exists(Path(name))) << name.toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("tmpb.ini"))));
}

TEST_F(UpdaterPatch, AStartRemovesNothingThatALinkedFolderLeadsToOutside) {
    // Elsewhere, and beside the program folder with names that begin with its name.
    const TempFolder others[] = {TempFolder(), TempFolder(program_.path() + QStringLiteral("-old")),
                                 TempFolder(program_.path() + QStringLiteral("2"))};
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    QStringList before;
    for (int i = 0; i < 3; ++i) {
        for (const char* name : {"victim.xxx", "victim.xxx.launch-tmp", "victim.tmp", "a.bin.launch-tmp"}) {
            others[i].Write(QLatin1String(name), "user's");
        }
        before << others[i].Contents();
        const QString link = QStringLiteral("out%1").arg(i);
        ASSERT_TRUE(QFile::link(others[i].path(), Path(link)));
        package.files << testkit::PackageFile{link + QStringLiteral("\\victim"), FileBytes(200, 1), true}
                      << testkit::PackageFile{link + QStringLiteral("\\a.bin"), FileBytes(10, 2)};
    }
    package.files << testkit::PackageFile{QStringLiteral("data\\x.bin"), FileBytes(10, 3)};
    Write(QStringLiteral("tmpb.ini"), testkit::BuildPatchPackage(package).bytes.mid(300 * 1024, 100 * 1024));
    Write(QStringLiteral("data/x.bin.launch-tmp"), "x");
    ASSERT_TRUE(updater_.Load());
    QStringList after;
    for (const TempFolder& other : others) after << other.Contents();
    EXPECT_EQ(after, before);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("data/x.bin.launch-tmp"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("tmpb.ini"))));
}

// A folder of the program folder that is a symbolic link the user made is
// his folder wherever it leads: the package's files and deletions there are
// released through it, and the link stays a link. Through a link another
// account made nothing is written or deleted: the file is one not written,
// so the version stays, no deletion is done, and the second start that
// fails so tells the user which file and why.
TEST_F(UpdaterPatch, APackageUnderALinkedFolderIsReleasedThroughTheUsersOwnLinkOnly) {
    const TempFolder skins;
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << testkit::PackageFile{QStringLiteral("a.bin"), FileBytes(10, 1)}
                  << testkit::PackageFile{QStringLiteral("skin\\x.bmp"), FileBytes(300, 2)};
    package.kill << QStringLiteral("gone.txt") << QStringLiteral("skin\\old*.bmp");
    Offer(QStringLiteral("1.0.2.6"), QStringLiteral("p_1_0_2_7.exe"), testkit::BuildPatchPackage(package).bytes);
    for (const bool others : {false, true}) {
        SCOPED_TRACE(others ? "another account's link" : "the user's own link");
        Install();
        QFile::remove(FailedReleasePath(user_.path()));
        QFile::remove(Path(QStringLiteral("skin")));
        ASSERT_TRUE(QFile::link(skins.path(), Path(QStringLiteral("skin"))));
        for (const char* name : {"x.bmp", "old1.bmp"}) skins.Write(QLatin1String(name), "old");
        Write(QStringLiteral("gone.txt"), "old");
        const auto linkedByOthers =
            others ? std::make_unique<platform::userdata::LinkAccountForTests>(::geteuid() + 1, false) : nullptr;
        for (int start = 1; start <= (others ? 2 : 1); ++start) {
            SCOPED_TRACE(start);
            const QList<Message> shown = StartOnce();
            EXPECT_TRUE(QFileInfo(Path(QStringLiteral("skin"))).isSymLink());
            EXPECT_EQ(started_.value(started_.size() - 1).first, Path(QStringLiteral("Korvath")));
            if (!others) {
                EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
                EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.7\r\n"));
                EXPECT_EQ(skins.Read(QStringLiteral("x.bmp")), FileBytes(300, 2));
                EXPECT_EQ(skins.Contents().size(), 1) << "the old picture goes";
                EXPECT_FALSE(QFile::exists(Path(QStringLiteral("gone.txt"))));
                continue;
            }
            EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
            EXPECT_EQ(Read(QStringLiteral("a.bin")), FileBytes(10, 1));
            EXPECT_EQ(skins.Read(QStringLiteral("x.bmp")), "old");
            EXPECT_EQ(skins.Read(QStringLiteral("old1.bmp")), "old");
            EXPECT_EQ(Read(QStringLiteral("gone.txt")), "old");
            if (start == 1) {
                EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
                continue;
            }
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QStringLiteral("无法更新文件：skin\\x.bmp（%1），请到官网下载最新版本！")
                                         .arg(platform::SystemWords(ELOOP)));
        }
    }
}

TEST_F(UpdaterPatch, AStartLeavesASaveThatIsStillBeingWritten) {
    platform::WholeFile save(Path(QStringLiteral("ver.ini")));
    ASSERT_TRUE(save.Open());
    ASSERT_TRUE(save.Write("[ver]\r\nver=1.0.2.7\r\n"));
    ASSERT_TRUE(updater_.Load());
    EXPECT_TRUE(save.Commit()) << save.ErrorString().toStdString();
    EXPECT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.7\r\n"));
}

TEST_F(UpdaterPatch, ThePackageFileGoneBeforeItsReleaseStopsTheRun) {
    UpdateRun().PatchLength = 5000;
    UpdateRun().PatchSourceCount = 1;
    UpdateRun().PatchName = QStringLiteral("p_1_0_2_7.exe");
    updater_.ReleasePatch();
    ASSERT_EQ(shell_.messages.size(), 1);
    EXPECT_EQ(shell_.messages[0].text, QStringLiteral("文件已丢失，请重新更新！"));
    EXPECT_TRUE(shell_.messages[0].title.isEmpty());
    EXPECT_EQ(shell_.ended, 0);
}

// Notes what `name` in `folder` holds now (a link itself) as the package
// stored there.
bool NoteAsStored(const QString& folder, const QString& name) {
    struct stat info {};
    if (::lstat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &info) != 0) return false;
    return NoteStoredPackage(folder, name, {info.st_dev, info.st_ino, info.st_size});
}

// Finishing removes the packages the updater stored (noted when it stored
// them) that are older than the installed version, compared part by part as
// numbers (1.0.1.150 is older than 1.0.2.6), each said in the log, and
// nothing else: the patch folder may be the user's own link to a folder of
// his (his downloads), where other programs' installers have the shape of a
// package, and they stay whatever their number, as do a noted name on a
// folder or on a link, a noted package of another account's (as root another
// account's file, through the account seam otherwise) and a newer package
// (3000.1.1.1 among them). A noted package of another
// name and letter case goes. A patch folder that another account's link puts
// there is not looked into. The client starts in every case.
TEST_F(UpdaterPatch, FinishingRemovesOnlyOlderPackagesTheUpdaterStoredAndStartsTheClient) {
    const QStringList older{QStringLiteral("p_1_0_2_5.exe"), QStringLiteral("patch_1_0_1_19.exe"),
                            QStringLiteral("Patch-X_1_0_0_9.EXE"), QStringLiteral("p_1_0_1_150.exe")};
    const QStringList users{QStringLiteral("Setup_1_0_0_1.exe"),   QStringLiteral("setup_2_0_1_3.exe"),
                            QStringLiteral("tool_0_9_9_9.exe"),    QStringLiteral("MyGame_1_0_1_0.exe"),
                            QStringLiteral("backup_3000_1_1_1.exe"), QStringLiteral("notes.txt"),
                            QStringLiteral("readme.txt"),          QStringLiteral("a.b.c"),
                            QStringLiteral("p_1_0_0_1.exe.part"),  QStringLiteral(".p_1_0_0_1.exe")};
    // Noted, and kept.
    const QStringList notedKept{QStringLiteral("big_3000_1_1_1.exe"), QStringLiteral("p_1_0_2_6.exe"),
                                QStringLiteral("p_1_0_3_0.exe"), QStringLiteral("p_1_0_2_2.exe")};
    const QString others = QStringLiteral("p_1_0_2_2.exe");
    enum class Way { Plain, OwnLink, AnotherAccountsLink };
    for (const Way way : {Way::Plain, Way::OwnLink, Way::AnotherAccountsLink}) {
        SCOPED_TRACE(way == Way::Plain ? "a plain patch folder"
                     : way == Way::OwnLink ? "the user's own link to his downloads"
                                           : "another account's link to the user's downloads");
        const TempFolder downloads;
        QFile::remove(Path(QStringLiteral("patch")));
        QDir(Path(QStringLiteral("patch"))).removeRecursively();
        const QString folder = way == Way::Plain ? Path(QStringLiteral("patch")) : downloads.path();
        if (way != Way::Plain) {
            ASSERT_TRUE(QFile::link(downloads.path(), Path(QStringLiteral("patch"))));
        }
        for (const QString& name : older + users + notedKept) {
            QFile file(folder + QLatin1Char('/') + name);
            ASSERT_TRUE(QDir().mkpath(folder) && file.open(QIODevice::WriteOnly)) << name.toStdString();
            file.write(name.toUtf8());
        }
        ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("p_1_0_2_3.exe")));
        ASSERT_TRUE(QFile::link(folder + QStringLiteral("/notes.txt"), folder + QStringLiteral("/p_1_0_2_4.exe")));
        const QStringList noted = older + notedKept + QStringList{QStringLiteral("p_1_0_2_3.exe"), QStringLiteral("p_1_0_2_4.exe")};
        for (const QString& name : noted) ASSERT_TRUE(NoteAsStored(folder, name));
        auto view = std::make_shared<AccountView>();
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(folder + QLatin1Char('/') + others).constData(), 65534, 65534), 0);
        } else {
            view->others << QDir::cleanPath(folder + QLatin1Char('/') + others);
        }
        const ActingAs account(view);
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        std::optional<platform::userdata::LinkAccountForTests> seam;
        if (way == Way::AnotherAccountsLink) {
            if (::geteuid() == 0) {
                ASSERT_EQ(::lchown(QFile::encodeName(Path(QStringLiteral("patch"))).constData(), 65534, 65534), 0);
            } else {
                seam.emplace(::geteuid() + 1, false);
            }
        }
        log_.clear();
        started_.clear();
        UpdateRun() = {};
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        ASSERT_TRUE(updater.Load());
        RunToEnd(updater, shell);
        seam.reset();

        QStringList left = before;
        if (way != Way::AnotherAccountsLink) {
            for (const QString& name : older) left.removeAll(name);
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), left);
        for (const QString& name : users + notedKept) {
            QFile file(folder + QLatin1Char('/') + name);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == name.toUtf8()) << name.toStdString();
        }
        const QStringList said = log_.filter(QStringLiteral("CleanPatchFolder"));
        if (way == Way::AnotherAccountsLink) {
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said[0].contains(QStringLiteral("is not looked into"))) << said[0].toStdString();
            EXPECT_EQ(StoredPackages(folder), noted);
        } else {
            for (const QString& name : older) {
                EXPECT_EQ(said.filter(QStringLiteral("deleted %1/%2:").arg(folder, name)).size(), 1) << name.toStdString();
            }
            // The names that stay are noted still; the ones gone are not.
            QStringList stays = noted;
            for (const QString& name : older) stays.removeAll(name);
            EXPECT_EQ(StoredPackages(folder), stays);
            EXPECT_EQ(said.filter(QStringLiteral("kept")).size(), 3) << said.join('\n').toStdString();
        }
        ASSERT_EQ(started_.size(), 1);
        EXPECT_EQ(started_[0].first, Path(QStringLiteral("Korvath")));
        EXPECT_EQ(started_[0].second, QStringList{QStringLiteral("launch")});
    }
}

}  // namespace
}  // namespace launcher::test
