// A release killed at any moment, on a disk that keeps letter case and on
// one that ignores it, beside files of the user's that look like the
// release's temporaries and records. A kill leaves the files as they are at
// that instant, so a copy of the program folder taken before each disk call
// of a release holds what a kill just before that call leaves; each copy is
// then started from.
#include "launch/core/PackageRelease.h"
#include "launch/core/Updater.h"
#include "launch/disk/DiskCalls.h"
#include "launch/disk/TemporaryJournal.h"
#include "testkit/patchgen/PatchPackage.h"
#include "tests/launch/core/CaseInsensitiveDiskCalls.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

namespace launcher::test {
namespace {

const QByteArray kOldVersion = "[ver]\r\nver=1.0.2.6\r\n";
const QByteArray kNewVersion = "[ver]\r\nver=1.0.2.7\r\n";

// Every file below `folder` but the patch folder, by its path relative to it.
QSet<QString> Files(const QString& folder) {
    QSet<QString> found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString relative = QDir(folder).relativeFilePath(files.next());
        if (!relative.startsWith(QLatin1String("patch/"))) found.insert(relative);
    }
    return found;
}

// What the journals in `folder` record, relative to it.
QSet<QString> Recorded(const QString& folder) {
    QSet<QString> recorded;
    const TemporaryJournal::Left left = TemporaryJournal::Find(folder);
    for (const QString& path : left.recorded + left.journals) recorded.insert(QDir(folder).relativeFilePath(path));
    return recorded;
}

// Files of the user's that look like what a release makes for a while, as
// each disk would hold them beside the release's files: on one that ignores
// letter case, in another case.
QStringList LookAlikes(bool ignoringCase) {
    if (!ignoringCase) {
        return {QStringLiteral("data/big.bin.launch-tmp"), QStringLiteral("ver.ini.launch-tmp"), QStringLiteral("tmpb.ini"),
                QStringLiteral("launch.journal"), QStringLiteral("launch.new"), QStringLiteral("game.xml.tmp"),
                QStringLiteral("game.xml.xxx.launch-tmp"), QStringLiteral("launch.new.launch-tmp"),
                QStringLiteral("launch.new.md5.launch-tmp")};
    }
    return {QStringLiteral("data/BIG.BIN.launch-TMP"), QStringLiteral("VER.INI.LAUNCH-TMP"), QStringLiteral("Tmpb.INI"),
            QStringLiteral("LAUNCH.JOURNAL"), QStringLiteral("Launch.New"), QStringLiteral("Game.Xml.Tmp"),
            QStringLiteral("GAME.XML.XXX.Launch-Tmp"), QStringLiteral("LAUNCH.new.launch-tmp"),
            QStringLiteral("Launch.New.Md5.Launch-Tmp")};
}

// Copies every file and folder of `from` into `to`, the patch folder but its
// name. (QFile::copy would wait for the disk after each file.)
void CopyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator entries(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString relative = QDir(from).relativeFilePath(path);
        if (relative.startsWith(QLatin1String("patch/"))) continue;
        if (entries.fileInfo().isDir()) {
            QDir().mkpath(to + QLatin1Char('/') + relative);
        } else {
            QFile in(path);
            QFile out(to + QLatin1Char('/') + relative);
            const bool opened = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
            EXPECT_TRUE(opened && out.write(in.readAll()) == in.size()) << relative.toStdString();
        }
    }
}

QByteArray Lines(const QByteArray& word, int size) {
    QByteArray bytes;
    while (bytes.size() < size) bytes += word + " line " + QByteArray::number(bytes.size()) + "\r\n";
    return bytes.left(size);
}

QByteArray ReadIn(const QString& folder, const QString& name) {
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class KilledRelease : public UpdaterHarness, public ::testing::WithParamInterface<bool> {
protected:
    KilledRelease() {
        package_.version = QStringLiteral("1.0.2.7");
        package_.folders << QStringLiteral("data");
        // A file and an FMZ file's expansion written in two pieces each, the
        // updater itself and a deletion.
        package_.files << testkit::PackageFile{QStringLiteral("data\\big.bin"), Lines("big", 70000)}
                       << testkit::PackageFile{QStringLiteral("game.xml"), Lines("game", 45000), true}
                       << testkit::PackageFile{QStringLiteral("launch"), "new updater"};
        package_.kill << QStringLiteral("old.txt");
    }
    void TearDown() override {
        Disk() = SystemDiskCalls();
        UpdaterHarness::TearDown();
    }

    // Where a listed file lands, relative to the program folder.
    static QString Name(const testkit::PackageFile& file) {
        QString name = file.name;
        return name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    // The folder at the old version, every listed file in an old form.
    void Install(const QString& folder) const {
        const QString relative = QDir(program_.path()).relativeFilePath(folder) + QLatin1Char('/');
        for (const testkit::PackageFile& file : package_.files) {
            program_.Write(relative + Name(file), "old " + Name(file).toUtf8());
        }
        program_.Write(relative + QStringLiteral("old.txt"), "old");
        program_.Write(relative + QStringLiteral("ver.ini"), kOldVersion);
        for (const QString& name : LookAlikes(GetParam())) program_.Write(relative + name, "user's " + name.toUtf8());
    }
    // Every file is old or new, never a part; the version is new only once
    // every file is new and the listed file gone.
    void ExpectWhole(const QString& folder) const {
        const QByteArray version = ReadIn(folder, QStringLiteral("ver.ini"));
        EXPECT_TRUE(version == kOldVersion || version == kNewVersion) << version.toStdString();
        const bool updated = version == kNewVersion;
        for (const testkit::PackageFile& file : package_.files) {
            const QByteArray held = ReadIn(folder, Name(file));
            EXPECT_TRUE(held == file.bytes || (!updated && held == "old " + Name(file).toUtf8()))
                << Name(file).toStdString() << ": " << held.left(40).toStdString();
        }
        const QByteArray listed = ReadIn(folder, QStringLiteral("old.txt"));
        EXPECT_TRUE(listed == "<missing>" || (!updated && listed == "old")) << listed.toStdString();
        for (const QString& name : LookAlikes(GetParam())) {
            EXPECT_EQ(ReadIn(folder, name), "user's " + name.toUtf8()) << name.toStdString();
        }
    }
    // The files of the folder at the old version and at the new one, and
    // the lock a start takes.
    QSet<QString> Settled() const {
        QSet<QString> settled{QStringLiteral("ver.ini"), QStringLiteral("old.txt"), QStringLiteral("launch.lock")};
        for (const testkit::PackageFile& file : package_.files) settled.insert(Name(file));
        for (const QString& name : LookAlikes(GetParam())) settled.insert(name);
        return settled;
    }

    testkit::PatchPackage package_;
};

// Each copy holds only the files of the old or the new version, the user's,
// and names the release recorded before it made them; the next start
// removes exactly those.
TEST_P(KilledRelease, LeavesWholeFilesAndOnlyRecordedNamesWhichTheNextStartRemoves) {
    const QString folder = Path(QStringLiteral("program"));
    Install(folder);
    // Plays a disk that ignores letter case below every copy too.
    std::unique_ptr<CaseInsensitiveDiskCalls> ignoring;
    const auto play = [&] {
        if (GetParam()) ignoring = std::make_unique<CaseInsensitiveDiskCalls>(program_.path());
    };
    const QByteArray bytes = testkit::BuildPatchPackage(package_).bytes;
    program_.Write(QStringLiteral("program/patch/p_1_0_2_7.exe"), bytes);

    // The release, copied before each of its disk calls, on the disk played.
    QStringList killed;
    const auto copy = [&] {
        killed << Path(QStringLiteral("killed%1").arg(killed.size() + 1));
        CopyFolder(folder, killed.last());
    };
    play();
    const DiskCalls disk = Disk();
    Disk().open = [copy, disk](const char* path, int flags, mode_t mode) {
        copy();
        return disk.open(path, flags, mode);
    };
    Disk().write = [copy, disk](int fd, const void* data, size_t size) {
        copy();
        return disk.write(fd, data, size);
    };
    // A kill loses nothing that was written; a sync would only wait for the disk.
    Disk().fsync = [copy](int) {
        copy();
        return 0;
    };
    Disk().rename = [copy, disk](const char* from, const char* to) {
        copy();
        return disk.rename(from, to);
    };
    Disk().unlink = [copy, disk](const char* path) {
        copy();
        return disk.unlink(path);
    };
    Disk().fchmod = [copy, disk](int fd, mode_t mode) {
        copy();
        return disk.fchmod(fd, mode);
    };
    platform::SetProgramFolder(folder);
    FakeShell shell;
    PackageRelease release(shell, [] { return false; });
    EXPECT_EQ(release.ReleasePackage(folder + QStringLiteral("/patch/p_1_0_2_7.exe"), bytes.size()),
              PackageRelease::Outcome::Restart);
    ignoring.reset();
    Disk() = SystemDiskCalls();
    EXPECT_EQ(ReadIn(folder, QStringLiteral("ver.ini")), kNewVersion);
    ExpectWhole(folder);
    EXPECT_EQ(Files(folder) - Settled(), QSet<QString>());
    ASSERT_GT(killed.size(), 30);

    const QSet<QString> settled = Settled();
    for (const QString& left : killed) {
        SCOPED_TRACE(left.toStdString());
        ExpectWhole(left);
        // Besides: the journal before it has its name, and the record that
        // vouches for the new updater until it takes its name.
        const QSet<QString> recorded = Recorded(left) + QSet<QString>{QStringLiteral("launch.new.md5")};
        static const QRegularExpression journalCopy(QStringLiteral("^launch\\.journal\\.korvath-save-[A-Za-z0-9]{6}$"));
        for (const QString& name : Files(left) - settled) {
            EXPECT_TRUE(recorded.contains(name) || journalCopy.match(name).hasMatch()) << name.toStdString();
        }
        // The next start finds what the killed release left and removes it;
        // one that puts the new updater in place leaves that to its start.
        platform::SetProgramFolder(left);
        play();
        for (int starts = 0; starts < 2; ++starts) {
            FakeShell next;
            Updater updater(next, Config(), Services());
            if (updater.Load() || started_.isEmpty()) break;
            started_.clear();
        }
        ignoring.reset();
        EXPECT_EQ(Files(left) - settled, QSet<QString>());
        ExpectWhole(left);
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, KilledRelease, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "IgnoringCase" : "KeepingCase");
                         });

}  // namespace
}  // namespace launcher::test
