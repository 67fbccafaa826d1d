#include "launch/core/PackageRelease.h"
#include "launch/core/StaleTemporaries.h"
#include "launch/core/UpdaterSwap.h"
#include "launch/fmz/FmzEncoder.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/RegularFile.h"
#include "platform/paths/SystemWords.h"
#include "platform/text/Gbk.h"
#include "platform/userdata/LinkRule.h"
#include "testkit/patchgen/PatchPackage.h"
#include "tests/launch/core/DiskFault.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher::test {
namespace {

using Outcome = PackageRelease::Outcome;
using testkit::PackageFile;

const QString kInUseTitle = QStringLiteral("请关闭游戏再升级");

QByteArray Bytes(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13 + seed) % 251);
    return bytes;
}

// Text-like bytes, so that they compress.
QByteArray Text(int size) {
    QByteArray text;
    while (text.size() < size) text += "[file]\r\nnum=" + QByteArray::number(text.size() % 97) + "\r\n";
    return text.left(size);
}

class Release : public UpdaterHarness {
protected:
    void SetUp() override {
        UpdaterHarness::SetUp();
        Install();
    }
    static QByteArray Build(const testkit::PatchPackage& package) {
        const testkit::BuiltPackage built = testkit::BuildPatchPackage(package);
        EXPECT_TRUE(built.ok()) << built.error.toStdString();
        return built.bytes;
    }
    Outcome ReleaseBytes(const QByteArray& bytes) {
        Write(QStringLiteral("patch/p_1_0_2_7.exe"), bytes);
        return release_.ReleasePackage(Path(QStringLiteral("patch/p_1_0_2_7.exe")), bytes.size());
    }
    Outcome ReleaseBuilt(const testkit::PatchPackage& package) { return ReleaseBytes(Build(package)); }
    bool Exists(const QString& relative) const { return QFileInfo::exists(Path(relative)); }
    QString Version() const { return QString::fromLatin1(Read(QStringLiteral("ver.ini"))); }
    bool Logged(const QString& part) const { return !log_.filter(part).isEmpty(); }
    bool LoggedRefusal(const QString& entry) const {
        return !log_.filter(QStringLiteral("refused")).filter(QLatin1Char('"') + entry + QLatin1Char('"')).isEmpty();
    }
    // Once a rename to a name ending in `end` is done, `then` acts on that
    // name, as another program might at once; until the disk calls are put
    // back.
    static void AfterRename(const char* end, std::function<void(const QString& to)> then) {
        DiskCalls& calls = Disk();
        calls.rename = [end, then = std::move(then), rename = calls.rename](const char* from, const char* to) {
            const int done = rename(from, to);
            if (done == 0 && QByteArray(to).endsWith(end)) then(QFile::decodeName(to));
            return done;
        };
    }
    // No new updater waits, and nothing has its names.
    void ClearStaged() {
        for (const char* name : {"launch.new", "launch.new.md5"}) {
            QFile::remove(Path(QLatin1String(name)));
            QDir(Path(QLatin1String(name))).removeRecursively();
        }
    }
    QString PackagePath() const { return Path(QStringLiteral("patch/p_1_0_2_7.exe")); }
    // Releases `bytes`, which must be refused whole before anything is
    // written: not a file opened to be written, not even for a while; the
    // package deleted, the user told, `why` in the log, and the program folder
    // otherwise as it was.
    void ExpectRefused(const QByteArray& bytes, const QString& why) {
        shell_.messages.clear();
        log_.clear();
        QDir().mkpath(Path(QStringLiteral("patch")));
        const QStringList before = program_.Contents();
        Write(QStringLiteral("patch/p_1_0_2_7.exe"), bytes);
        QStringList written;
        const DiskCalls system = Disk();
        Disk().open = [&written, system](const char* path, int flags, mode_t mode) {
            if (flags & (O_WRONLY | O_RDWR | O_CREAT)) written << QFile::decodeName(path);
            return system.open(path, flags, mode);
        };
        const Outcome outcome = release_.ReleasePackage(PackagePath(), bytes.size());
        Disk() = system;
        EXPECT_EQ(outcome, Outcome::Failed);
        EXPECT_EQ(written, QStringList());
        ASSERT_EQ(shell_.messages.size(), 1);
        EXPECT_EQ(shell_.messages[0].text, QStringLiteral("补丁包已损坏：%1").arg(PackagePath()));
        EXPECT_TRUE(Logged(QStringLiteral("deleted it")));
        EXPECT_TRUE(Logged(why)) << why.toStdString() << " is not in:\n" << log_.join('\n').toStdString();
        EXPECT_EQ(program_.Contents(), before);
    }
    void ExpectInUse(const QString& relative) {
        ASSERT_EQ(shell_.messages.size(), 1);
        EXPECT_EQ(shell_.messages[0].text,
                  QStringLiteral("您有程序正在使用:%1 无法完成更新。").arg(Path(relative)));
        EXPECT_EQ(shell_.messages[0].title, kInUseTitle);
        EXPECT_EQ(shell_.messages[0].icon, UpdaterShell::Icon::None);
        EXPECT_FALSE(Exists(QStringLiteral("tmpb.ini")));
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
    }

    FakeShell shell_;
    bool ended_ = false;
    PackageRelease release_{shell_, [this] { return ended_; }};
};

TEST_F(Release, EveryFileGetsExactlyItsBytesAndFmzFilesAreExpanded) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.folders << QStringLiteral("sub");
    package.files << PackageFile{QStringLiteral("zero.bin"), {}} << PackageFile{QStringLiteral("k1.bin"), Bytes(1024, 1)}
                  << PackageFile{QStringLiteral("k1p.bin"), Bytes(1025, 2)}
                  << PackageFile{QStringLiteral("sub\\three.bin"), Bytes(3000, 3)}
                  << PackageFile{QStringLiteral("game.xml"), Text(5000), true}
                  << PackageFile{QStringLiteral("last.bin"), Bytes(10, 4)};
    const QByteArray bytes = Build(package);
    // Stub and INI block, then 1 + 2 + 2 + 3 blocks before the FMZ file.
    EXPECT_EQ(bytes.mid((400 + 1 + 2 + 2 + 3) * 1024, 3), QByteArray("FMZ"));

    EXPECT_EQ(ReleaseBytes(bytes), Outcome::Released);
    EXPECT_EQ(Read(QStringLiteral("zero.bin")), QByteArray());
    EXPECT_EQ(Read(QStringLiteral("k1.bin")), Bytes(1024, 1));
    EXPECT_EQ(Read(QStringLiteral("k1p.bin")), Bytes(1025, 2));
    EXPECT_EQ(Read(QStringLiteral("sub/three.bin")), Bytes(3000, 3));
    EXPECT_EQ(Read(QStringLiteral("game.xml")), Text(5000));
    EXPECT_EQ(Read(QStringLiteral("last.bin")), Bytes(10, 4));
    EXPECT_FALSE(Exists(QStringLiteral("game.xml.xxx")));
    EXPECT_FALSE(Exists(QStringLiteral("tmpb.ini")));
    EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.7\r\n"));
    EXPECT_EQ(UpdateRun().PackageVersion, QStringLiteral("1.0.2.7"));
    EXPECT_TRUE(shell_.statuses.contains(QStringLiteral("准备释放数据文件...")));
    EXPECT_TRUE(shell_.statuses.contains(QStringLiteral("正在释放文件：sub\\three.bin")));
    EXPECT_TRUE(shell_.statuses.contains(QStringLiteral("正在释放文件：game.xml.xxx")));
    EXPECT_DOUBLE_EQ(shell_.progress, 1.0);
    EXPECT_TRUE(shell_.progressFile.isEmpty());
    EXPECT_TRUE(shell_.messages.isEmpty());
}

TEST_F(Release, ATargetThatCannotBeReplacedStopsTheUpdater) {
    QDir().mkpath(Path(QStringLiteral("busy.bin")));
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << PackageFile{QStringLiteral("first.bin"), Bytes(10, 1)}
                  << PackageFile{QStringLiteral("BUSY.bin"), Bytes(10, 2)}
                  << PackageFile{QStringLiteral("later.bin"), Bytes(10, 3)};
    EXPECT_EQ(ReleaseBuilt(package), Outcome::Stopped);
    ExpectInUse(QStringLiteral("busy.bin"));
    EXPECT_EQ(Read(QStringLiteral("first.bin")), Bytes(10, 1));
    EXPECT_FALSE(Exists(QStringLiteral("later.bin")));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("busy.bin"))).isDir());
}

TEST_F(Release, AFolderInTheWayOfAnExpandedFileStopsTheUpdaterBeforeItsFmzFileIsWritten) {
    QDir().mkpath(Path(QStringLiteral("game.xml")));
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << PackageFile{QStringLiteral("game.xml"), Text(500), true}
                  << PackageFile{QStringLiteral("later.bin"), Bytes(10, 3)};
    EXPECT_EQ(ReleaseBuilt(package), Outcome::Stopped);
    ExpectInUse(QStringLiteral("game.xml"));
    EXPECT_FALSE(Exists(QStringLiteral("game.xml.xxx")));
    EXPECT_FALSE(Exists(QStringLiteral("game.xml.xxx.launch-tmp")));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("game.xml"))).isDir());
    EXPECT_FALSE(Exists(QStringLiteral("later.bin")));
}

// A file that cannot be written for any reason but a folder in its place is
// no file in use: no box; the release goes on with the others, but deletes
// nothing and keeps the old version, so that the next start releases the
// package again. A new updater it wrote goes too, and so does one whose
// record cannot be written. (A file the package itself keeps from being
// released is refused before anything is written: the next test.)
TEST_F(Release, AFileThatCannotBeWrittenKeepsTheOldVersionWithoutTheInUseBox) {
    Write(QStringLiteral("launch"), "running updater");
    const struct {
        const char* name;
        std::function<void()> prepare;
        PackageFile file;
        QString folder;       // listed before the file
        const char* blocked;  // the file that stays as it was
        QByteArray kept;
    } cases[] = {
        {"a file where its folder would be", [this] { Write(QStringLiteral("blocked"), "user's"); },
         {QStringLiteral("blocked\\x.bin"), Bytes(10, 1)}, {}, "blocked", "user's"},
        {"the new updater's record", [this] { QDir().mkpath(Path(QStringLiteral("launch.new.md5/held"))); },
         {QStringLiteral("y.bin"), Bytes(10, 1)}, {}, "launch.new", "<missing>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell_.messages.clear();
        log_.clear();
        c.prepare();
        Write(QStringLiteral("gone.txt"), "kept");
        testkit::PatchPackage package;
        package.version = QStringLiteral("1.0.2.7");
        if (!c.folder.isEmpty()) package.folders << c.folder;
        package.files << PackageFile{QStringLiteral("launch"), "new updater"}
                      << PackageFile{QStringLiteral("first.bin"), Bytes(10, 2)} << c.file
                      << PackageFile{QStringLiteral("later.bin"), Bytes(10, 3)};
        package.kill << QStringLiteral("gone.txt");
        EXPECT_EQ(ReleaseBuilt(package), Outcome::Incomplete);
        EXPECT_TRUE(shell_.messages.isEmpty());
        EXPECT_EQ(Read(QLatin1String(c.blocked)), c.kept);
        EXPECT_EQ(Read(QStringLiteral("first.bin")), Bytes(10, 2));
        EXPECT_EQ(Read(QStringLiteral("later.bin")), Bytes(10, 3));
        EXPECT_EQ(Read(QStringLiteral("gone.txt")), QByteArray("kept"));
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
        EXPECT_FALSE(Exists(QStringLiteral("tmpb.ini")));
        EXPECT_FALSE(Exists(QStringLiteral("game.xml.xxx")));
        EXPECT_EQ(Read(QStringLiteral("launch")), QByteArray("running updater"));
        EXPECT_FALSE(Exists(QStringLiteral("launch.new")));
        EXPECT_FALSE(QFileInfo(Path(QStringLiteral("launch.new.md5"))).isFile());
        EXPECT_TRUE(Logged(QStringLiteral("cannot write")));
    }
}

// A package that no start could release whole on this program folder is
// damaged, refused and deleted before anything is written, so that the next
// start fetches it again rather than releasing it halfway at every start: a
// file in a folder that is not there and that the folder list does not make
// (one level at a time, in its order), and an FMZ file that does not expand
// from the bytes the package holds. A folder the list makes after its
// parent, or in a parent that is there, is no such case.
TEST_F(Release, APackageWhoseFilesCannotAllBeReleasedIsRefusedBeforeAnythingIsWritten) {
    const QByteArray text = Text(3000);
    std::vector<uint8_t> compressed;
    ASSERT_TRUE(CompressFmzBytes({reinterpret_cast<const uint8_t*>(text.constData()), size_t(text.size())}, 0, compressed).ok());
    const QByteArray fmz(reinterpret_cast<const char*>(compressed.data()), qsizetype(compressed.size()));
    QByteArray later = fmz;
    later[10] = 1;  // the writer's revision
    const struct {
        const char* name;
        QStringList folders;
        QString file;
        QByteArray bytes;  // of the file as stored: an FMZ file for a name ending in ".xxx"
        const char* why;   // empty: released
    } cases[] = {
        {"a folder that is not there", {}, QStringLiteral("data\\x.bin"), "x", "file 2 (data\\x.bin) lies in a folder"},
        {"its folder listed under another name", {QStringLiteral("dat`")}, QStringLiteral("data\\x.bin"), "x",
         "file 2 (data\\x.bin) lies in a folder"},
        {"its folder listed before its parent", {QStringLiteral("a\\b"), QStringLiteral("a")}, QStringLiteral("a\\b\\x.bin"), "x",
         "file 2 (a\\b\\x.bin) lies in a folder"},
        {"an FMZ file that is none", {}, QStringLiteral("game.xml.xxx"), Bytes(500, 9), "file 2 (game.xml.xxx) does not expand"},
        {"an FMZ file cut short", {}, QStringLiteral("game.xml.xxx"), fmz.chopped(1), "file 2 (game.xml.xxx) does not expand"},
        {"an FMZ file of a later revision", {}, QStringLiteral("game.xml.xxx"), later, "file 2 (game.xml.xxx) does not expand"},
        {"its folder listed after its parent", {QStringLiteral("a"), QStringLiteral("A\\b")}, QStringLiteral("a\\B\\x.bin"), "x", ""},
        {"its parent there", {QStringLiteral("there\\b")}, QStringLiteral("there\\b\\x.bin"), "x", ""},
        {"an FMZ file whole", {}, QStringLiteral("game.xml.xxx"), fmz, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install();
        QDir(Path(QStringLiteral("a"))).removeRecursively();
        Write(QStringLiteral("there/old.txt"), "the user's");
        Write(QStringLiteral("game.xml"), "old");
        testkit::PatchPackage package;
        package.version = QStringLiteral("1.0.2.7");
        package.folders = c.folders;
        package.files << PackageFile{QStringLiteral("first.bin"), Bytes(10, 2)} << PackageFile{c.file, c.bytes};
        const QByteArray bytes = Build(package);
        if (*c.why != '\0') {
            ExpectRefused(bytes, QString::fromLatin1(c.why));
            continue;
        }
        EXPECT_EQ(ReleaseBytes(bytes), Outcome::Released);
        EXPECT_EQ(Read(QStringLiteral("first.bin")), Bytes(10, 2));
        if (c.file.endsWith(QStringLiteral(".xxx"))) {
            EXPECT_EQ(Read(QStringLiteral("game.xml")), text);
        } else {
            EXPECT_EQ(Read(c.file.toLower().replace(QLatin1Char('\\'), QLatin1Char('/'))), QByteArray("x"));
        }
    }
}

// Every name a package gives is a plain relative name of printable
// characters that a file of the program folder may have, read in GBK with
// each byte the code page lacks marked (never "?", a wildcard): one that is
// not refuses the whole package before anything is written, in any list,
// whatever else the package holds. The user's files keep their bytes.
TEST_F(Release, ANameThatIsNotPlainRefusesThePackageBeforeAnythingIsWritten) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.digest = false;
    package.folders << QStringLiteral("FOLDERNAME");
    package.files << PackageFile{QStringLiteral("good.bin"), Bytes(1500, 5)}
                  << PackageFile{QStringLiteral("FILENAME"), Bytes(100, 2)};
    package.reggame << QStringLiteral("REGNAME");
    package.kill << QStringLiteral("KILLNAME");
    const QByteArray good = Build(package);
    const struct {
        const char* section;
        const char* placeholder;
        QByteArray name;  // as the INI block holds it
        const char* said;
    } cases[] = {
        {"file", "FILENAME", "..\\x.bin", "..\\x.bin"},
        {"file", "FILENAME", "/abs.bin", "/abs.bin"},
        {"file", "FILENAME", "sub\\..\\..\\y.bin", "sub\\..\\..\\y.bin"},
        {"file", "FILENAME", "C:\\x.bin", "C:\\x.bin"},
        {"file", "FILENAME", "w*.bin", "w*.bin"},
        {"file", "FILENAME", "..\\z.bin.xxx", "..\\z.bin.xxx"},
        {"file", "FILENAME", "a\\\\b.bin", "a\\\\b.bin"},
        {"file", "FILENAME", "sub\\", "sub\\"},
        {"file", "FILENAME", "a|b.bin", "a|b.bin"},
        {"file", "FILENAME", "a\x0e" "bin", "a\x0e" "bin"},
        {"file", "FILENAME", "caf\xe9.bin", "caf\\xe9.bin"},
        {"folder", "FOLDERNAME", "..\\evil", "..\\evil"},
        {"folder", "FOLDERNAME", "/tmp/evil", "/tmp/evil"},
        {"reggame", "REGNAME", "..\\r.dll", "..\\r.dll"},
        {"reggame", "REGNAME", "r?.dll", "r?.dll"},
        {"kill", "KILLNAME", "..\\*", "..\\*"},
        {"kill", "KILLNAME", "s*\\keep.txt", "s*\\keep.txt"},
        {"kill", "KILLNAME", "C:\\keep.txt", "C:\\keep.txt"},
        {"kill", "KILLNAME", "data\\caf\xe9.tmp", "data\\caf\\xe9.tmp"},
        {"kill", "KILLNAME", "data\\\xff*.sav", "data\\\\xff*.sav"},
        {"kill", "KILLNAME", "data\\x\x81", "data\\x\\x81"},
    };
    const QByteArray utf8Cafe = QStringLiteral("café.tmp").toUtf8();
    for (const QByteArray& name : {QByteArray("cafe.tmp"), QByteArray("cafX.tmp"), utf8Cafe, QByteArray("game.sav"),
                                   QByteArray("x1")}) {
        Write(QStringLiteral("data/") + QString::fromUtf8(name), "the user's " + name);
    }
    Write(QStringLiteral("keep.txt"), "the user's");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        QByteArray bytes = good;
        bytes.replace(QByteArray("=") + c.placeholder + "\r\n", "=" + c.name + "\r\n");
        ExpectRefused(bytes, QStringLiteral("section [%1] names \"%2\", which is no plain name")
                                 .arg(QLatin1String(c.section), QString::fromLatin1(c.said)));
    }
    const QDir above(program_.path() + QStringLiteral("/.."));
    for (const char* name : {"x.bin", "y.bin", "z.bin", "z.bin.xxx", "evil"}) EXPECT_FALSE(above.exists(QLatin1String(name)));
    // The same package with plain names releases.
    EXPECT_EQ(ReleaseBytes(good), Outcome::Released);
    EXPECT_EQ(Read(QStringLiteral("FILENAME")), Bytes(100, 2));
    EXPECT_EQ(Read(QStringLiteral("good.bin")), Bytes(1500, 5));
}

// A folder of the program folder that is a symbolic link another account
// made, or one that leads to nothing (a disk that is away), is never written
// or deleted through, wherever it leads: its files and its deletions are
// steps that failed, the version stays and nothing goes. The others are
// written.
TEST_F(Release, NothingIsWrittenOrDeletedThroughALinkOfAnotherAccountOrToNothing) {
    TempFolder outside;
    outside.Write(QStringLiteral("victim.bin"), "victim");
    outside.Write(QStringLiteral("old1.bmp"), "old");
    outside.Write(QStringLiteral("deep/victim.bin"), "deep victim");
    const QStringList before = outside.Contents();
    QDir().mkpath(Path(QStringLiteral("real")));
    Write(QStringLiteral("real/old1.bmp"), "old");
    // Links this account made, taken for another's.
    const struct {
        const char* name;
        QString target;
        bool others;
        QString words;
    } cases[] = {
        {"another account's, leading out", outside.path(), true, platform::SystemWords(ELOOP)},
        {"another account's, staying inside", Path(QStringLiteral("real")), true, platform::SystemWords(ELOOP)},
        {"to nothing", outside.path() + QStringLiteral("/away"), false, platform::SystemWords(ENOENT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install();
        log_.clear();
        QFile::remove(Path(QStringLiteral("skin")));
        ASSERT_TRUE(QFile::link(c.target, Path(QStringLiteral("skin"))));
        Write(QStringLiteral("gone.txt"), "kept");
        const auto others = c.others ? std::make_unique<platform::userdata::LinkAccountForTests>(::geteuid() + 1, false)
                                     : nullptr;
        testkit::PatchPackage package;
        package.version = QStringLiteral("1.0.2.7");
        package.folders << QStringLiteral("skin\\made") << QStringLiteral("SKIN\\deep\\made");
        // A file refused takes its blocks: the one after it is written
        // from its own.
        package.files << PackageFile{QStringLiteral("skin\\victim.bin"), Bytes(100, 2)}
                      << PackageFile{QStringLiteral("Skin\\deep\\new.bin"), Bytes(100, 3)}
                      << PackageFile{QStringLiteral("skin\\game.xml"), Text(300), true}
                      << PackageFile{QStringLiteral("a.bin"), Bytes(10, 1)};
        package.kill << QStringLiteral("gone.txt");
        EXPECT_EQ(ReleaseBuilt(package), Outcome::Incomplete);
        EXPECT_EQ(outside.Contents(), before);
        EXPECT_EQ(Read(QStringLiteral("real/old1.bmp")), "old");
        EXPECT_EQ(QDir(Path(QStringLiteral("real"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
        EXPECT_TRUE(QFileInfo(Path(QStringLiteral("skin"))).isSymLink());
        EXPECT_EQ(Read(QStringLiteral("a.bin")), Bytes(10, 1));
        EXPECT_EQ(Read(QStringLiteral("gone.txt")), "kept");
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
        QStringList told;
        for (const PackageRelease::Failure& failure : release_.Failures()) {
            told << failure.name;
            EXPECT_EQ(failure.words, c.words);
        }
        EXPECT_EQ(told, (QStringList{QStringLiteral("skin\\victim.bin"), QStringLiteral("Skin\\deep\\new.bin"),
                                     QStringLiteral("skin\\game.xml")}));
        for (const char* refused : {"skin\\made", "SKIN\\deep\\made", "skin\\victim.bin", "skin\\game.xml.xxx"}) {
            EXPECT_TRUE(LoggedRefusal(QString::fromLatin1(refused))) << refused;
        }
        EXPECT_TRUE(shell_.messages.isEmpty());

        // The same package without those files deletes nothing there either.
        log_.clear();
        testkit::PatchPackage deletions;
        deletions.version = QStringLiteral("1.0.2.7");
        deletions.files << PackageFile{QStringLiteral("a.bin"), Bytes(10, 1)};
        deletions.kill << QStringLiteral("gone.txt") << QStringLiteral("skin\\old*.bmp") << QStringLiteral("skin\\victim.bin");
        EXPECT_EQ(ReleaseBuilt(deletions), Outcome::Incomplete);
        EXPECT_EQ(outside.Contents(), before);
        EXPECT_EQ(Read(QStringLiteral("real/old1.bmp")), "old");
        EXPECT_EQ(Read(QStringLiteral("gone.txt")), "kept");
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
        ASSERT_EQ(release_.Failures().size(), 2);
        EXPECT_EQ(release_.Failures()[0].name, QStringLiteral("skin\\old*.bmp"));
        EXPECT_EQ(release_.Failures()[1].words, c.words);
    }
}

// Each file fills whole blocks, the last at least partly filler: a package
// is released only when the blocks its lengths take end exactly where it
// ends. One cut short (even of filler only), or longer, is refused before
// anything is written, and goes; so is one of another length than offered.
TEST_F(Release, APackageIsReleasedOnlyWhenItsFilesBlocksEndExactlyAtItsEnd) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << PackageFile{QStringLiteral("a.bin"), Bytes(100, 1)} << PackageFile{QStringLiteral("b.bin"), Bytes(3000, 2)};
    const QByteArray bytes = Build(package);
    ASSERT_EQ(bytes.size(), (400 + 1 + 3) * 1024);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut after the last file's bytes", bytes.left((400 + 1) * 1024 + 3000)},
        {"one byte short", bytes.left(bytes.size() - 1)},
        {"one byte longer", bytes + QByteArray(1, '\0')},
        {"one block longer", bytes + QByteArray(1024, '\0')},
        {"without its files", bytes.left(400 * 1024)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(c.bytes, QStringLiteral("its files take blocks up to byte %1; the package has %2 bytes")
                                   .arg(bytes.size())
                                   .arg(c.bytes.size()));
    }

    // Nor is a package of another length than the one offered.
    Write(QStringLiteral("patch/p_1_0_2_7.exe"), bytes);
    EXPECT_EQ(release_.ReleasePackage(PackagePath(), bytes.size() + 1), Outcome::Failed);
    EXPECT_FALSE(Exists(QStringLiteral("a.bin")));
    EXPECT_FALSE(Exists(QStringLiteral("patch/p_1_0_2_7.exe")));

    EXPECT_EQ(ReleaseBytes(bytes), Outcome::Released);
    EXPECT_EQ(Read(QStringLiteral("b.bin")), Bytes(3000, 2));
}

// `bytes` with its INI block holding `ini` instead.
QByteArray WithIni(QByteArray bytes, const QByteArray& ini) {
    const qsizetype start = PackageRelease::kIniBlock * PackageRelease::kPackageBlock;
    const qsizetype size = PackageRelease::kIniBlocks * PackageRelease::kPackageBlock;
    return bytes.replace(start, size, ini + QByteArray(size - ini.size(), '\0'));
}

TEST_F(Release, CountsAndLengthsBeyondWhatThePackageHoldsAreRefusedAtOnceAndThePackageGoes) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << PackageFile{QStringLiteral("a.bin"), Bytes(100, 1)} << PackageFile{QStringLiteral("b.bin"), Bytes(3000, 2)};
    const QByteArray bytes = Build(package);
    const QByteArray files = "[version]\r\nver=1.0.2.7\r\n[file]\r\nnum=2\r\n1=a.bin\r\n2=b.bin\r\n";
    const struct {
        const char* name;
        QByteArray ini;
    } cases[] = {
        {"a length of 2^63", files + "[filelong]\r\n1=100\r\n2=9223372036854775808\r\n"},
        {"a length just below 2^63", files + "[filelong]\r\n1=100\r\n2=9223372036854774784\r\n"},
        {"a length of 2^31", files + "[filelong]\r\n1=2147483648\r\n2=3000\r\n"},
        {"a length with an exponent", files + "[filelong]\r\n1=1e300\r\n2=3000\r\n"},
        {"a negative length", files + "[filelong]\r\n1=-1\r\n2=3000\r\n"},
        {"2^31 - 1 files", "[version]\r\nver=1.0.2.7\r\n[file]\r\nnum=2147483647\r\n1=a.bin\r\n"},
        {"more files than blocks", "[version]\r\nver=1.0.2.7\r\n[file]\r\nnum=6\r\n1=a.bin\r\n"},
        {"2^31 - 1 folders", files + "[filelong]\r\n1=100\r\n2=3000\r\n[folder]\r\nnum=2147483647\r\n"},
        {"a billion deletions", files + "[filelong]\r\n1=100\r\n2=3000\r\n[kill]\r\nnum=1000000000\r\n"},
        {"more registrations than lines", files + "[filelong]\r\n1=100\r\n2=3000\r\n[regsys]\r\nnum=40000\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell_.messages.clear();
        EXPECT_EQ(ReleaseBytes(WithIni(bytes, c.ini)), Outcome::Failed);
        ASSERT_EQ(shell_.messages.size(), 1);
        EXPECT_EQ(shell_.messages[0].text, QStringLiteral("补丁包已损坏：%1").arg(Path(QStringLiteral("patch/p_1_0_2_7.exe"))));
        EXPECT_FALSE(Exists(QStringLiteral("patch/p_1_0_2_7.exe")));
        EXPECT_FALSE(Exists(QStringLiteral("a.bin")));
        EXPECT_FALSE(Exists(QStringLiteral("tmpb.ini")));
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
        EXPECT_TRUE(Logged(QStringLiteral("deleted it")));
    }
    // The same lists within bounds release.
    EXPECT_EQ(ReleaseBytes(WithIni(bytes, files + "[filelong]\r\n1=100\r\n2=3000\r\n[kill]\r\nnum=1\r\n1=x\r\n")),
              Outcome::Released);
    EXPECT_EQ(Read(QStringLiteral("b.bin")), Bytes(3000, 2));
}

TEST_F(Release, FoldersOneLevelAtATimeDeletionsAndRegistrationsThatStay) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.folders << QStringLiteral("a\\b") << QStringLiteral("a") << QStringLiteral("c") << QStringLiteral("c\\d");
    package.files << PackageFile{QStringLiteral("c\\d\\y.bin"), Bytes(20, 2)}
                  << PackageFile{QStringLiteral("reg.dll"), Bytes(30, 3)};
    package.kill << QStringLiteral("old\\*.tmp") << QStringLiteral("Gone.TXT") << QStringLiteral("missing.txt");
    package.reggame << QStringLiteral("reg.dll");
    package.regsys << QStringLiteral("reg.dll");
    Write(QStringLiteral("old/1.tmp"), "1");
    Write(QStringLiteral("old/2.TMP"), "2");
    Write(QStringLiteral("old/keep.txt"), "3");
    Write(QStringLiteral("gone.txt"), "4");
    EXPECT_EQ(ReleaseBuilt(package), Outcome::Released);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("a"))).isDir());
    EXPECT_FALSE(Exists(QStringLiteral("a/b")));
    EXPECT_EQ(Read(QStringLiteral("c/d/y.bin")), Bytes(20, 2));
    EXPECT_EQ(QDir(Path(QStringLiteral("old"))).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
    EXPECT_FALSE(Exists(QStringLiteral("gone.txt")));
    // Nothing to register here: the component stays where it was released.
    EXPECT_EQ(Read(QStringLiteral("reg.dll")), Bytes(30, 3));
    EXPECT_TRUE(Logged(QStringLiteral("\"reg.dll\" of section reggame left unregistered")));
    EXPECT_TRUE(Logged(QStringLiteral("\"reg.dll\" of section regsys left unregistered")));
    EXPECT_TRUE(shell_.messages.isEmpty());
}

// Names on disk that are not UTF-8 (a map named in GBK, as Windows archives
// name them, a Latin-1 name) are matched and deleted by the bytes the disk
// gives. One that cannot be deleted is a failed step, said in the log by
// its bytes: the version stays.
TEST_F(Release, NamesThatAreNotUtf8AreDeletedByTheirBytes) {
    const auto plant = [this](const QByteArray& relative) {
        const QByteArray path = QFile::encodeName(program_.path()) + '/' + relative;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << relative.toStdString();
        EXPECT_EQ(::write(fd, "old", 3), 3);
        ::close(fd);
    };
    const auto there = [this](const QByteArray& relative) {
        struct stat info {};
        return ::lstat((QFile::encodeName(program_.path()) + '/' + relative).constData(), &info) == 0;
    };
    const QByteArray gbkMap = "maps/\xbe\xc9\xb5\xd8\xcd\xbc.w3x";  // 旧地图.w3x
    const QByteArray latin1 = "caf\xe9.tmp";
    const QByteArray kept = "caf\xe9.txt";
    const QByteArray held = "maps/\xbe\xc9held.w3x";
    QDir().mkpath(Path(QStringLiteral("maps")));
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << PackageFile{QStringLiteral("a.bin"), "a"};
    package.kill << QStringLiteral("maps\\*.w3x") << QStringLiteral("CAF?.TMP");
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a deletion that fails" : "every deletion done");
        Install();
        log_.clear();
        for (const QByteArray& name : {gbkMap, latin1, kept, held}) plant(name);
        std::optional<DiskFault> fault;
        if (fails) fault.emplace(DiskFault::Call::Unlink, QStringLiteral("held.w3x"), EPERM);
        EXPECT_EQ(ReleaseBuilt(package), fails ? Outcome::Incomplete : Outcome::Released);
        EXPECT_FALSE(there(gbkMap));
        EXPECT_FALSE(there(latin1));
        EXPECT_TRUE(there(kept));
        EXPECT_EQ(there(held), fails);
        EXPECT_EQ(Version(), fails ? QStringLiteral("[ver]\r\nver=1.0.2.6\r\n") : QStringLiteral("[ver]\r\nver=1.0.2.7\r\n"));
        if (!fails) continue;
        ASSERT_EQ(release_.Failures().size(), 1);
        EXPECT_EQ(release_.Failures()[0].name, QStringLiteral("maps\\\\xbe\\xc9held.w3x"));
        EXPECT_EQ(release_.Failures()[0].words, platform::SystemWords(EPERM));
        EXPECT_TRUE(Logged(QStringLiteral("cannot delete %1/maps/\\xbe\\xc9held.w3x").arg(program_.path())))
            << log_.join('\n').toStdString();
    }
    // Names no QString spells go by their bytes, so that the folder can go.
    for (const QByteArray& name : {kept, held}) ::unlink((QFile::encodeName(program_.path()) + '/' + name).constData());
}

// The file list a release of an earlier version left is read at the start
// only for the temporaries it names: its count is a range of positions, and
// a list stating far more files than it holds names what its honest twin
// names, at no more cost.
TEST_F(Release, AnEarlierReleasesFileListNamesItsTemporariesByTheEntriesItHolds) {
    const QByteArray list = "[file]\r\nnum=2\r\n1=x.bin\r\n2=y.xxx\r\n";
    QByteArray farList = list;
    farList.replace("num=2\r\n", "num=30000\r\n").replace("2=y.xxx", "30000=y.xxx");
    const QStringList temporaries = PackageRelease::EarlierTemporaries(platform::ProgramFolder(), list);
    EXPECT_EQ(temporaries.size(), 4);
    EXPECT_EQ(PackageRelease::EarlierTemporaries(platform::ProgramFolder(), farList), temporaries);
}

// An INI block that is not whole in what it means (one bit read wrong by a
// mirror or a disk, a block of zeros or of noise, a builder's slip) is
// damaged: the package is refused and deleted before anything is written,
// and the user is told. Its version must be four numbers newer than the
// installed one; each list's count exactly its numbered entries (a count far
// beyond them costs nothing to refuse), one length for each file; no section
// it reads twice; the blocks the lengths take end
// where the package ends. These hold for a package without a digest line, as
// a builder of elsewhere makes them; the rows whose one bit gives another
// name or length that reads as well need the digest (the next test).
TEST_F(Release, ADamagedIniBlockIsRefusedAndDeletedBeforeAnythingIsWritten) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.digest = false;
    package.folders << QStringLiteral("data");
    package.files << PackageFile{QStringLiteral("a.bin"), Bytes(100, 1)} << PackageFile{QStringLiteral("b.bin"), Bytes(3000, 2)}
                  << PackageFile{QStringLiteral("data\\c.bin"), Bytes(10, 3)};
    package.kill << QStringLiteral("old.txt");
    const QByteArray good = Build(package);
    const qsizetype start = PackageRelease::kIniBlock * PackageRelease::kPackageBlock;
    const qsizetype size = PackageRelease::kIniBlocks * PackageRelease::kPackageBlock;
    ASSERT_EQ(good.mid(start, 200).left(good.mid(start, 200).indexOf('\0')),
              "[version]\r\nver=1.0.2.7\r\n[file]\r\nnum=3\r\n1=a.bin\r\n2=b.bin\r\n3=data\\c.bin\r\n"
              "[filelong]\r\n1=100\r\n2=3000\r\n3=10\r\n[folder]\r\nnum=1\r\n1=data\r\n[kill]\r\nnum=1\r\n1=old.txt\r\n");
    QByteArray noise(size, '\0');
    for (qsizetype i = 0; i < size; ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 256);
    // One bit of the block read wrong: `from`, where it first is, read as `to`.
    const auto flipped = [&](const QByteArray& from, const QByteArray& to) {
        EXPECT_EQ(from.size(), to.size());
        int bits = 0;
        for (qsizetype i = 0; i < from.size(); ++i) bits += std::popcount(static_cast<unsigned char>(from[i] ^ to[i]));
        EXPECT_EQ(bits, 1) << from.toStdString();
        QByteArray bytes = good;
        const qsizetype at = bytes.indexOf(from, start);
        EXPECT_GE(at, 0) << from.toStdString();
        return bytes.replace(at, from.size(), to);
    };
    const QByteArray version = "[version]\r\nver=1.0.2.7\r\n";
    const QByteArray files = version + "[file]\r\nnum=2\r\n1=a.bin\r\n2=b.bin\r\n";
    const QByteArray lengths = "[filelong]\r\n1=100\r\n2=3000\r\n";
    // A block of two files, a.bin and b.bin: the good package's length.
    const auto block = [&](const QByteArray& ini) { return WithIni(good.left(good.size() - 1024), ini); };
    const struct {
        const char* name;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"ver read as 0.0.2.7", flipped("ver=1.0.2.7", "ver=0.0.2.7"), "its version 0.0.2.7 is not newer than the installed 1.0.2.6"},
        {"ver read as 1.0.\\x12.7", flipped("ver=1.0.2.7", "ver=1.0.\x12.7"), "is not four numbers"},
        {"ver read as the installed 1.0.2.6", flipped("ver=1.0.2.7", "ver=1.0.2.6"), "its version 1.0.2.6 is not newer"},
        {"ver read as 1.0.2.5", flipped("ver=1.0.2.7", "ver=1.0.2.5"), "its version 1.0.2.5 is not newer"},
        {"ver read as 1.0.2.?", flipped("ver=1.0.2.7", "ver=1.0.2.?"), "its version \"1.0.2.?\" is not four numbers"},
        {"[version] read as [versinn]", flipped("[version]", "[versinn]"), "its version \"\" is not four numbers"},
        {"[file] read as [fime]", flipped("[file]\r\nnum", "[fime]\r\nnum"), "section [file] has no count"},
        {"[filelong] read as [filemong]", flipped("[filelong]", "[filemong]"), "section [filelong] counts 3 entries and holds 0"},
        {"[folder] read as {folder]", flipped("[folder]", "{folder]"), "section [filelong] counts 3 entries and holds 5"},
        {"[file] num=3 read as 2", flipped("num=3", "num=2"), "section [file] counts 2 entries and holds 3"},
        {"[file] num=3 read as 1", flipped("num=3", "num=1"), "section [file] counts 1 entries and holds 3"},
        {"[file] num=3 read as 7", flipped("num=3", "num=7"), "section [file] counts 7 entries and holds 3"},
        {"[folder] num=1 read as 0", flipped("[folder]\r\nnum=1", "[folder]\r\nnum=0"), "section [folder] counts 0 entries and holds 1"},
        {"[kill] num=1 read as q", flipped("[kill]\r\nnum=1", "[kill]\r\nnum=q"), "section [kill] has no count of plain digits"},
        {"1=a.bin read as q=a.bin", flipped("1=a.bin", "q=a.bin"), "section [file] holds the key \"q\""},
        {"2=b.bin read as 3=b.bin", flipped("2=b.bin", "3=b.bin"), "section [file] holds the key \"3\""},
        {"2=3000 read as 7000", flipped("2=3000", "2=7000"), "its files take blocks up to byte"},
        {"1=a.bin read as a.\"in", flipped("1=a.bin", "1=a.\"in"), "section [file] names \"a.\"in\""},
        {"1=a.bin read as a\\x0ebin", flipped("1=a.bin", "1=a\x0e" "bin"), "section [file] names"},
        {"a block of zeros", QByteArray(good).replace(start, size, QByteArray(size, '\0')), "is not four numbers"},
        {"a block of noise", QByteArray(good).replace(start, size, noise), ""},
        {"no version", block("[file]\r\nnum=2\r\n1=a.bin\r\n2=b.bin\r\n" + lengths), "its version \"\" is not four numbers"},
        {"an empty version", block("[version]\r\nver=\r\n" + files.mid(version.size()) + lengths), "is not four numbers"},
        {"a section twice", block(files + lengths + "[kill]\r\nnum=1\r\n1=x\r\n[KILL]\r\nnum=1\r\n1=y\r\n"), "it holds the section [KILL] twice"},
        {"a file list without its count", block(version + "[file]\r\n1=a.bin\r\n2=b.bin\r\n" + lengths), "section [file] has no count"},
        {"no file list", block(version + lengths), "section [file] has no count"},
        {"a count that is no number", block(version + "[file]\r\nnum=two\r\n1=a.bin\r\n2=b.bin\r\n" + lengths), "section [file] has no count"},
        {"a count given twice", block(version + "[file]\r\nnum=2\r\nnum=2\r\n1=a.bin\r\n2=b.bin\r\n" + lengths), "section [file] gives its count 2 times"},
        {"a file list counting none of its two", block(version + "[file]\r\nnum=0\r\n1=a.bin\r\n2=b.bin\r\n" + lengths),
         "section [file] counts 0 entries and holds 2"},
        {"a listed file without its name", block(version + "[file]\r\nnum=2\r\n2=b.bin\r\n" + lengths), "section [file] counts 2 entries and holds 1"},
        {"a key with a leading zero", block(version + "[file]\r\nnum=2\r\n01=a.bin\r\n2=b.bin\r\n" + lengths), "holds the key \"01\""},
        {"a folder list stating far more than it holds", block(files + lengths + "[folder]\r\nnum=30000\r\n1=a\r\n"), "section [folder] counts 30000 entries and holds 1"},
        {"an entry beyond its list's count", block(files + lengths + "[folder]\r\nnum=1\r\n30000=a\r\n"), "section [folder] holds the key \"30000\""},
        {"a folder count that is no number", block(files + lengths + "[folder]\r\nnum=x\r\n1=a\r\n"), "section [folder] has no count"},
        {"an empty deletion count", block(files + lengths + "[kill]\r\nnum=\r\n1=old.txt\r\n"), "section [kill] has no count"},
        {"entries without a count", block(files + lengths + "[reggame]\r\n1=a.dll\r\n"), "section [reggame] has no count"},
        {"a length missing", block(files + "[filelong]\r\n1=100\r\n"), "section [filelong] counts 2 entries and holds 1"},
        {"a length too many", block(files + lengths + "3=5\r\n"), "section [filelong] counts 2 entries and holds 3"},
        {"an empty length", block(files + "[filelong]\r\n1=100\r\n2=\r\n"), "file 2 (b.bin) has no length of plain digits"},
        {"a length with a sign", block(files + "[filelong]\r\n1=+100\r\n2=3000\r\n"), "file 1 (a.bin) has no length"},
        {"a length with a fraction", block(files + "[filelong]\r\n1=100.0\r\n2=3000\r\n"), "file 1 (a.bin) has no length"},
        {"a length followed by letters", block(files + "[filelong]\r\n1=100\r\n2=3000x\r\n"), "file 2 (b.bin) has no length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install();
        Write(QStringLiteral("old.txt"), "the user's");
        ExpectRefused(c.bytes, QString::fromLatin1(c.why));
    }
    // The same package whole releases, and so does the twin of two files.
    EXPECT_EQ(ReleaseBytes(good), Outcome::Released);
    EXPECT_EQ(Read(QStringLiteral("data/c.bin")), Bytes(10, 3));
    Install();
    EXPECT_EQ(ReleaseBytes(block(files + lengths)), Outcome::Released);
    EXPECT_EQ(Read(QStringLiteral("b.bin")), Bytes(3000, 2));
    // A section the release does not read is a builder's note, not damage.
    Install();
    EXPECT_EQ(ReleaseBytes(block(files + lengths + "[notes]\r\ntext=what changed\r\n")), Outcome::Released);
    EXPECT_EQ(Read(QStringLiteral("a.bin")), Bytes(100, 1));
}

// Every bit of the INI text of a package that begins with its digest line,
// and a seeded sample of 64 bits of its filler, read wrong one at a time: the
// package is refused before anything is written (not a file opened to be
// written; the program folder as it was), or it releases exactly what the
// good package releases. A bit of the digest line's mark leaves a package
// without a digest whose every other byte is the good one's; a bit anywhere
// else fails the digest. Never a version recorded over a file left old,
// short, long or under another name. Then the good package releases whole.
TEST_F(Release, EveryBitOfTheIniTextReadWrongIsRefusedOrReleasesExactlyAsTheGoodPackage) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.folders << QStringLiteral("data");
    package.files << PackageFile{QStringLiteral("f02.bin"), Bytes(1500, 1)}
                  << PackageFile{QStringLiteral("data\\d11.bin"), Bytes(2200, 2)}
                  << PackageFile{QStringLiteral("g.xml"), Text(300), true};
    package.kill << QStringLiteral("old.txt");
    const QByteArray good = Build(package);
    const qsizetype start = PackageRelease::kIniBlock * PackageRelease::kPackageBlock;
    const qsizetype size = PackageRelease::kIniBlocks * PackageRelease::kPackageBlock;
    const qsizetype text = good.indexOf('\0', start) - start;
    const auto reset = [&] {
        const QDir folder(program_.path());
        for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.isDir()) {
                QDir(entry.filePath()).removeRecursively();
            } else {
                QFile::remove(entry.filePath());
            }
        }
        Install();
        Write(QStringLiteral("old.txt"), "the user's");
        Write(QStringLiteral("f02.bin"), "old f02");
        QDir().mkpath(Path(QStringLiteral("patch")));
    };
    // The program folder, the package aside.
    const auto settled = [&] {
        QStringList entries = program_.Contents();
        entries.removeIf([](const QString& entry) { return entry.startsWith(QStringLiteral("patch/")); });
        return entries;
    };
    reset();
    const QStringList before = settled();
    ASSERT_EQ(ReleaseBytes(good), Outcome::Released);
    const QStringList released = settled();
    ASSERT_NE(released, before);

    QList<qsizetype> bits;
    for (qsizetype bit = 0; bit < text * 8; ++bit) bits << bit;
    std::mt19937 random(20261218);
    for (int i = 0; i < 64; ++i) bits << text * 8 + static_cast<qsizetype>(random() % ((size - text) * 8));
    QStringList written;
    const DiskCalls system = Disk();
    Disk().open = [&written, system](const char* path, int flags, mode_t mode) {
        if (flags & (O_WRONLY | O_RDWR | O_CREAT)) written << QFile::decodeName(path);
        return system.open(path, flags, mode);
    };
    // The package as the disk would hold it, its pages of zeros left as
    // holes: what the release reads is the same, and a row costs less.
    constexpr qsizetype kPage = 4096;
    QList<qsizetype> pages;
    for (qsizetype at = 0; at < good.size(); at += kPage) {
        const QByteArrayView page = QByteArrayView(good).sliced(at, std::min(kPage, good.size() - at));
        if (!std::all_of(page.begin(), page.end(), [](char c) { return c == '\0'; })) pages << at;
    }
    const auto store = [&](const QByteArray& bytes, qsizetype changed) {
        QFile file(Path(QStringLiteral("patch/p_1_0_2_7.exe")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(bytes.size()));
        QList<qsizetype> written = pages;
        if (!written.contains(changed / kPage * kPage)) written << changed / kPage * kPage;
        for (const qsizetype at : written) {
            const qsizetype length = std::min(kPage, bytes.size() - at);
            ASSERT_TRUE(file.seek(at) && file.write(bytes.constData() + at, length) == length);
        }
    };
    int refused = 0;
    QStringList wrong;
    QByteArray bytes = good;
    // The good release left its files.
    bool changed = true;
    for (const qsizetype bit : bits) {
        if (changed) reset();
        char& flipped = bytes[start + bit / 8];
        flipped = static_cast<char>(flipped ^ (1 << (bit % 8)));
        store(bytes, start + bit / 8);
        flipped = good[start + bit / 8];
        written.clear();
        const Outcome outcome = release_.ReleasePackage(Path(QStringLiteral("patch/p_1_0_2_7.exe")), bytes.size());
        changed = true;
        if (outcome == Outcome::Failed && written.isEmpty() && settled() == before && !Exists(QStringLiteral("patch/p_1_0_2_7.exe"))) {
            ++refused;
            changed = false;
        } else if (outcome != Outcome::Released || settled() != released) {
            wrong << QStringLiteral("bit %1 of byte %2 (0x%3): outcome %4")
                         .arg(bit % 8)
                         .arg(bit / 8)
                         .arg(static_cast<unsigned char>(good[start + bit / 8]), 2, 16, QLatin1Char('0'))
                         .arg(static_cast<int>(outcome));
        }
    }
    Disk() = system;
    EXPECT_EQ(wrong, QStringList());
    // Only the mark of the digest line, ";md5=", may be read wrong unnoticed.
    EXPECT_EQ(bits.size() - refused, 5 * 8);

    reset();
    EXPECT_EQ(ReleaseBytes(good), Outcome::Released);
    EXPECT_EQ(settled(), released);
}

// "ver.ini" at exactly the bound of what a start reads stays readable once
// the release records the new version in it: only the version's bytes
// change, its line ends and the rest stay as they were. A version that would
// take it past the bound is not recorded over new files: the release stops
// before anything is written and says why, and the package stays for the
// next start.
TEST_F(Release, AVersionFileAtTheBoundStaysReadableAfterTheRelease) {
    const QByteArray head = "[ver]\nver=1.0.2.6\n;";
    const QByteArray file = head + QByteArray(platform::kMostSmallFileBytes - head.size() - 1, 'x') + '\n';
    ASSERT_EQ(file.size(), platform::kMostSmallFileBytes);
    for (const char* version : {"1.0.2.7", "1.0.2.10"}) {
        SCOPED_TRACE(version);
        const bool fits = qstrlen(version) == 7;
        Install();
        QFile::remove(Path(QStringLiteral("a.bin")));
        Write(QStringLiteral("ver.ini"), file);
        testkit::PatchPackage package;
        package.version = QString::fromLatin1(version);
        package.files << PackageFile{QStringLiteral("a.bin"), "new"};
        EXPECT_EQ(ReleaseBuilt(package), fits ? Outcome::Released : Outcome::Incomplete);
        const platform::OwnFile read = platform::ReadOwnFile(Path(QStringLiteral("ver.ini")));
        ASSERT_TRUE(read.bytes.has_value()) << read.error.toStdString();
        EXPECT_TRUE(*read.bytes == (fits ? QByteArray(file).replace("1.0.2.6", version) : file));
        if (fits) {
            EXPECT_EQ(Read(QStringLiteral("a.bin")), "new");
            continue;
        }
        EXPECT_FALSE(Exists(QStringLiteral("a.bin")));
        EXPECT_TRUE(Exists(QStringLiteral("patch/p_1_0_2_7.exe")));
        ASSERT_EQ(release_.Failures().size(), 1);
        EXPECT_EQ(release_.Failures()[0].name, QStringLiteral("ver.ini"));
        EXPECT_EQ(release_.Failures()[0].words, platform::SystemWords(EFBIG));
    }
}

// A package this account cannot read (mode 0200, a read the disk refuses) is
// not damaged: the user is told the system's reason, and the package stays.
TEST_F(Release, APackageThatCannotBeReadIsSaidAsSuchAndStays) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << PackageFile{QStringLiteral("a.bin"), Bytes(100, 1)};
    const QByteArray bytes = Build(package);
    Write(QStringLiteral("patch/p_1_0_2_7.exe"), bytes);
    const QStringList before = program_.Contents();
    const DiskFault refused(DiskFault::Call::Open, QStringLiteral("patch/p_1_0_2_7.exe"), EACCES);
    EXPECT_EQ(release_.ReleasePackage(Path(QStringLiteral("patch/p_1_0_2_7.exe")), bytes.size()), Outcome::Failed);
    ASSERT_EQ(shell_.messages.size(), 1);
    EXPECT_EQ(shell_.messages[0].text,
              QStringLiteral("无法读取更新包：patch\\p_1_0_2_7.exe（%1），请到官网下载最新版本！")
                  .arg(platform::OpenWords(Path(QStringLiteral("patch/p_1_0_2_7.exe")), EACCES)));
    EXPECT_EQ(shell_.messages[0].title, QStringLiteral("Korvath对战平台"));
    // Compared whole, not printed: the package's bytes are long.
    EXPECT_TRUE(program_.Contents() == before);
}

TEST_F(Release, AReplacedFileKeepsItsModeAndTheUpdaterTakesItsPlaceLast) {
    const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                          QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup;
    Write(QStringLiteral("tool"), "old tool");
    QFile::setPermissions(Path(QStringLiteral("tool")), executable);
    Write(QStringLiteral("launch"), "running updater");
    struct Case {
        const char* name;
        bool compress;
    } cases[] = {{"launch", false}, {"launch.xxx", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::PatchPackage package;
        package.version = QStringLiteral("1.0.2.7");
        package.files << PackageFile{QStringLiteral("launch"), Text(300), c.compress}
                      << PackageFile{QStringLiteral("tool"), "new tool"} << PackageFile{QStringLiteral("new.txt"), "new"};
        EXPECT_EQ(ReleaseBuilt(package), Outcome::Restart);
        EXPECT_EQ(Read(QStringLiteral("launch")), Text(300));
        EXPECT_TRUE(QFileInfo(Path(QStringLiteral("launch"))).isExecutable());
        EXPECT_FALSE(Exists(QStringLiteral("launch.new")));
        EXPECT_FALSE(Exists(QStringLiteral("launch.xxx")));
        EXPECT_EQ(Read(QStringLiteral("tool")), QByteArray("new tool"));
        EXPECT_EQ(QFile::permissions(Path(QStringLiteral("tool"))), executable);
        EXPECT_FALSE(QFileInfo(Path(QStringLiteral("new.txt"))).isExecutable());
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.7\r\n"));
        Install();
    }
    // Only the updater's own entry, in its exact name, counts.
    testkit::PatchPackage other;
    other.version = QStringLiteral("1.0.2.7");
    other.files << PackageFile{QStringLiteral("Launch"), "x"} << PackageFile{QStringLiteral("sub\\launch"), "y"};
    other.folders << QStringLiteral("sub");
    EXPECT_EQ(ReleaseBuilt(other), Outcome::Released);
}

// Something took the updater's name, so that the new one cannot be moved
// there: no file is in use, so no box; the new updater waits with its record
// for the next start, and the version stays.
TEST_F(Release, ANewUpdaterThatCannotTakeItsNameWaitsAndTheVersionStays) {
    Write(QStringLiteral("launch"), "running updater");
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << PackageFile{QStringLiteral("launch"), "#!/bin/sh\n"} << PackageFile{QStringLiteral("tool"), "new tool"};
    package.kill << QStringLiteral("gone.txt");
    Write(QStringLiteral("gone.txt"), "old");
    // While events run after the last file.
    int files = 0;
    PackageRelease release(shell_, [&] {
        if (++files == 2) {
            QFile::remove(Path(QStringLiteral("launch")));
            QDir().mkpath(Path(QStringLiteral("launch/held")));
        }
        return false;
    });
    const QByteArray bytes = Build(package);
    Write(QStringLiteral("patch/p_1_0_2_7.exe"), bytes);
    EXPECT_EQ(release.ReleasePackage(Path(QStringLiteral("patch/p_1_0_2_7.exe")), bytes.size()), Outcome::Incomplete);
    EXPECT_TRUE(shell_.messages.isEmpty());
    EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
    EXPECT_FALSE(Exists(QStringLiteral("tmpb.ini")));
    EXPECT_EQ(Read(QStringLiteral("launch.new")), QByteArray("#!/bin/sh\n"));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("launch.new"))).isExecutable());
    EXPECT_TRUE(IsRecordedStagedUpdater(program_.path()));
    EXPECT_EQ(Read(QStringLiteral("tool")), QByteArray("new tool"));
    EXPECT_FALSE(Exists(QStringLiteral("gone.txt")));
    ASSERT_EQ(release.Failures().size(), 1);
    EXPECT_EQ(release.Failures()[0].path, Path(QStringLiteral("launch")));
    EXPECT_TRUE(Logged(QStringLiteral("waits as %1 for the next start").arg(Path(QStringLiteral("launch.new")))));
}

// What the user is told of a step that failed: the file as the package
// names it (an FMZ file's expansion, the updater whose record cannot be
// written, that went or that changed before it took its name, the folder a
// deletion cannot look in or "程序文件夹" for the program folder itself, the
// first file when the release can record nothing), never the pattern it
// looked for, a full path or the updater's own records, and why in his
// words: the system's, or the program's own, in Chinese.
TEST_F(Release, AFailedStepNamesTheFileAsThePackageNamesItInTheUsersWords) {
    Write(QStringLiteral("launch"), "running updater");
    const struct {
        const char* name;
        std::function<void()> prepare;
        PackageFile file;
        const char* kill;
        const char* failed;
        QString words;
    } cases[] = {
        {"the new updater's record in the way", [this] { QDir().mkpath(Path(QStringLiteral("launch.new.md5/held"))); },
         {QStringLiteral("launch"), "new updater"}, "", "launch", QStringLiteral("launch.new.md5不是普通文件")},
        {"the new updater gone before its record",
         [this] {
             ClearStaged();
             AfterRename("/launch.new", [](const QString& to) { QFile::remove(to); });
         },
         {QStringLiteral("launch"), "new updater"}, "", "launch", QStringLiteral("新的更新程序不见了")},
        {"the new updater changed after its record",
         [this] {
             ClearStaged();
             AfterRename("/launch.new.md5", [this](const QString&) { Write(QStringLiteral("launch.new"), "changed"); });
         },
         {QStringLiteral("launch"), "new updater"}, "", "launch", QStringLiteral("新的更新程序已被改动")},
        {"a folder that cannot be listed", [] {}, {QStringLiteral("a.bin"), "a"}, "sub\\old*.dat", "sub",
         QStringLiteral("没有访问权限")},
        {"the program folder that cannot be listed", [] {}, {QStringLiteral("a.bin"), "a"}, "OLD*.txt", "程序文件夹",
         QStringLiteral("没有访问权限")},
        {"no name for the journal",
         [this] {
             QDir().mkpath(Path(QStringLiteral("Data")));
             for (int n = 1; n <= 100; ++n) {
                 QDir().mkpath(Path(n == 1 ? QStringLiteral("launch.journal") : QStringLiteral("launch.journal-%1").arg(n)));
             }
         },
         {QStringLiteral("Data\\A.bin"), Text(300), true}, "", "Data\\A.bin", QStringLiteral("找不到可用的临时文件名")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DiskFault unlisted(
            {{DiskFault::Call::List, QStringLiteral("/sub"), EACCES}, {DiskFault::Call::List, program_.path(), EACCES}});
        c.prepare();
        Write(QStringLiteral("sub/old1.dat"), "old");
        Write(QStringLiteral("old1.txt"), "old");
        testkit::PatchPackage package;
        package.version = QStringLiteral("1.0.2.7");
        package.files << c.file;
        if (*c.kill) package.kill << QString::fromUtf8(c.kill);
        EXPECT_EQ(ReleaseBuilt(package), Outcome::Incomplete);
        EXPECT_TRUE(shell_.messages.isEmpty());
        ASSERT_FALSE(release_.Failures().isEmpty());
        EXPECT_EQ(release_.Failures()[0].name, QString::fromUtf8(c.failed));
        EXPECT_EQ(release_.Failures()[0].words, c.words);
        EXPECT_EQ(Read(QStringLiteral("sub/old1.dat")), "old");
        EXPECT_EQ(Read(QStringLiteral("old1.txt")), "old");
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
    }
}

// A name the disk stores in bytes that are not UTF-8 (a map copied from a
// system that writes GBK) is matched by its GBK reading too: an exact
// deletion removes the map under either spelling, and a wildcard one too.
TEST_F(Release, ADeletionMatchesANameStoredInGbkBytes) {
    const QByteArray gbkMap = platform::ToGbk(QStringLiteral("地图.w3x"));
    const QByteArray gbkSave = platform::ToGbk(QStringLiteral("存档.sav"));
    const QByteArray gbkOther = platform::ToGbk(QStringLiteral("别的.w3x"));
    const QByteArray data = QFile::encodeName(Path(QStringLiteral("data")));
    QDir().mkpath(Path(QStringLiteral("data")));
    for (const QByteArray& name : {gbkMap, gbkSave, gbkOther}) {
        const int fd = ::open(data + '/' + name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    Write(QStringLiteral("data/地图.w3x"), "utf-8 map");
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << PackageFile{QStringLiteral("a.bin"), "a"};
    package.kill << QStringLiteral("data\\地图.w3x") << QStringLiteral("data\\*.sav");
    EXPECT_EQ(ReleaseBuilt(package), Outcome::Released);
    struct stat info {};
    EXPECT_NE(::lstat(data + '/' + gbkMap, &info), 0) << "the map under its GBK bytes";
    EXPECT_NE(::lstat(data + '/' + gbkSave, &info), 0) << "the save under its GBK bytes";
    EXPECT_EQ(::lstat(data + '/' + gbkOther, &info), 0) << "another map";
    EXPECT_FALSE(Exists(QStringLiteral("data/地图.w3x")));
    EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.7\r\n"));
}

// The FMZ file's temporary cannot be removed once it is expanded: the
// release completes, and its journal stays, naming it, through every start
// that still cannot remove it; the first start that can removes both.
TEST_F(Release, ATemporaryThatCannotBeRemovedKeepsItsJournalUntilAStartRemovesIt) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << PackageFile{QStringLiteral("game.xml"), Text(5000), true} << PackageFile{QStringLiteral("a.bin"), "a"};
    const QString temporary = Path(QStringLiteral("game.xml.xxx.launch-tmp"));
    const QString journal = Path(QStringLiteral("launch.journal"));
    {
        const DiskFault refused(DiskFault::Call::Unlink, QStringLiteral("game.xml.xxx.launch-tmp"), EPERM);
        EXPECT_EQ(ReleaseBuilt(package), Outcome::Released);
        EXPECT_EQ(Read(QStringLiteral("game.xml")), Text(5000));
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.7\r\n"));
        EXPECT_TRUE(QFile::exists(temporary));
        EXPECT_TRUE(QFile::exists(journal));
        EXPECT_TRUE(RemoveStaleTemporaries(program_.path()).isEmpty());
        EXPECT_TRUE(QFile::exists(temporary));
        EXPECT_TRUE(QFile::exists(journal));
    }
    EXPECT_EQ(RemoveStaleTemporaries(program_.path()), (QStringList{temporary, journal}));
}

// Something takes the name recorded for a file's temporary between the look
// and the exclusive open: that file is not the release's and stays as it
// is, through the release and the next start; the file is written through
// the next free name.
TEST_F(Release, ATemporaryTakenMeanwhileIsPassedForTheNextAndKept) {
    const QString taken = Path(QStringLiteral("a.bin.launch-tmp"));
    struct Restore {
        ~Restore() { Disk() = SystemDiskCalls(); }
    } restore;
    Disk().open = [taken, system = SystemDiskCalls()](const char* path, int flags, mode_t mode) {
        if (QFile::decodeName(path) == taken && !QFile::exists(taken)) {
            QFile other(taken);
            if (other.open(QIODevice::WriteOnly)) other.write("someone else's");
        }
        return system.open(path, flags, mode);
    };
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << PackageFile{QStringLiteral("a.bin"), "new a"};
    EXPECT_EQ(ReleaseBuilt(package), Outcome::Released);
    EXPECT_EQ(Read(QStringLiteral("a.bin")), "new a");
    EXPECT_EQ(Read(QStringLiteral("a.bin.launch-tmp")), "someone else's");
    EXPECT_FALSE(Exists(QStringLiteral("a.bin.launch-tmp-2")));
    EXPECT_FALSE(Exists(QStringLiteral("launch.journal")));
    EXPECT_TRUE(RemoveStaleTemporaries(program_.path()).isEmpty());
    EXPECT_EQ(Read(QStringLiteral("a.bin.launch-tmp")), "someone else's");
}

// A release looks its names up in a listing of each folder made once and
// kept current with what it makes, not in one per name: a package of many
// files in one folder, into a folder that holds many already, lists the
// folders as often as one of a few files.
TEST_F(Release, AReleaseListsEachFolderAsOftenWhateverTheNumberOfFiles) {
    const auto listings = [&](int files) {
        Install();
        QDir(Path(QStringLiteral("data"))).removeRecursively();
        for (int i = 0; i < files; ++i) Write(QStringLiteral("data/old%1.bin").arg(i), "old");
        testkit::PatchPackage package;
        package.version = QStringLiteral("1.0.2.7");
        package.folders << QStringLiteral("data");
        for (int i = 0; i < files; ++i) {
            package.files << PackageFile{QStringLiteral("data\\f%1.bin").arg(i), Text(300), i % 5 == 4};
        }
        package.kill << QStringLiteral("data\\old*.bin");
        const int64_t before = platform::FolderListings::Count();
        EXPECT_EQ(ReleaseBuilt(package), Outcome::Released);
        EXPECT_EQ(QDir(Path(QStringLiteral("data"))).entryList(QDir::Files).size(), files);
        return platform::FolderListings::Count() - before;
    };
    const int64_t few = listings(3);
    EXPECT_EQ(listings(40), few);
}

// So do its deletions: a package naming many files to delete, by name, in
// another letter case or by pattern, in a folder of many files, lists each
// folder as often as one naming a few, and deletes exactly what they match.
TEST_F(Release, AReleaseListsEachFolderAsOftenWhateverTheNumberOfPatterns) {
    struct Restore {
        ~Restore() { Disk() = SystemDiskCalls(); }
    } restore;
    int64_t listed = 0;
    Disk().listFolder = [&listed, system = SystemDiskCalls()](const char* path, QList<QByteArray>* names) {
        ++listed;
        return system.listFolder(path, names);
    };
    const auto listings = [&](int files) {
        QDir(Path(QStringLiteral("data"))).removeRecursively();
        for (int i = 0; i < files; ++i) {
            Write(QStringLiteral("data/old%1.bin").arg(i), "old");
            Write(QStringLiteral("data/keep%1.bin").arg(i), "kept");
            Write(QStringLiteral("top%1.tmp").arg(i), "old");
        }
        testkit::PatchPackage package;
        package.version = QStringLiteral("1.0.2.7");
        package.files << PackageFile{QStringLiteral("a.bin"), "a"};
        for (int i = 0; i < files; ++i) {
            const QString patterns[] = {QStringLiteral("data\\old%1.bin"), QStringLiteral("DATA\\OLD%1.B?N"),
                                        QStringLiteral("data\\old%1.*"), QStringLiteral("Data\\*d%1.bin")};
            package.kill << patterns[i % 4].arg(i) << QStringLiteral("TOP%1.tmp").arg(i);
        }
        const int64_t before = platform::FolderListings::Count() + listed;
        EXPECT_EQ(ReleaseBuilt(package), Outcome::Released);
        EXPECT_EQ(QDir(Path(QStringLiteral("data"))).entryList(QDir::Files).size(), files);
        EXPECT_TRUE(QDir(Path(QStringLiteral("data"))).entryList({QStringLiteral("old*")}).isEmpty());
        EXPECT_TRUE(QDir(program_.path()).entryList({QStringLiteral("top*")}).isEmpty());
        Install();
        return platform::FolderListings::Count() + listed - before;
    };
    const int64_t few = listings(4);
    EXPECT_EQ(listings(80), few);
}

TEST_F(Release, AClosedWindowEndsTheReleaseAfterTheFileInHand) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << PackageFile{QStringLiteral("a.bin"), "a"} << PackageFile{QStringLiteral("b.bin"), "b"};
    ended_ = true;
    EXPECT_EQ(ReleaseBuilt(package), Outcome::Closed);
    EXPECT_TRUE(Exists(QStringLiteral("a.bin")));
    EXPECT_FALSE(Exists(QStringLiteral("b.bin")));
    EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
}

TEST(PackageReleaseText, TrimFixedStringCutsAtTheFirstNul) {
    EXPECT_EQ(PackageRelease::TrimFixedString(QStringLiteral("  /usr/lib  ")), QStringLiteral("/usr/lib"));
    EXPECT_EQ(PackageRelease::TrimFixedString(QString::fromLatin1(" abc \0def", 9)), QStringLiteral("abc"));
    EXPECT_EQ(PackageRelease::TrimFixedString(QString()), QString());
}

}  // namespace
}  // namespace launcher::test
