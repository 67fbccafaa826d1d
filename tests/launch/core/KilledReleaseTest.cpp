// A release killed at any moment. A kill leaves the files as they are at
// that instant, so a copy of the program folder taken before each disk call
// of a release holds what a kill just before that call leaves; each copy is
// then started from.
#include "launch/core/PackageRelease.h"
#include "launch/core/Updater.h"
#include "launch/disk/DiskCalls.h"
#include "testkit/patchgen/PatchPackage.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace launcher::test {
namespace {

const QByteArray kOldVersion = "[ver]\r\nver=1.0.2.6\r\n";
const QByteArray kNewVersion = "[ver]\r\nver=1.0.2.7\r\n";

// What an updater may leave for a moment in the folders it writes.
QStringList KilledRunLeftovers(const QString& folder) {
    static const QRegularExpression temporary(QStringLiteral(
        "(\\.launch-tmp|\\.xxx|\\.tmp|^tmpb\\.ini|\\.korvath-save-[A-Za-z0-9]{6}|^launch\\.new(\\.md5)?)$"));
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (temporary.match(QFileInfo(path).fileName()).hasMatch()) found << path;
    }
    return found;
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

class KilledRelease : public UpdaterHarness {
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
    }

    testkit::PatchPackage package_;
};

TEST_F(KilledRelease, LeavesWholeFilesAndTheNextStartRemovesItsTemporaries) {
    const QString folder = Path(QStringLiteral("program"));
    Install(folder);
    const QByteArray bytes = testkit::BuildPatchPackage(package_).bytes;
    program_.Write(QStringLiteral("program/patch/p_1_0_2_7.exe"), bytes);

    // The release, copied before each of its disk calls.
    QStringList killed;
    const DiskCalls system = SystemDiskCalls();
    const auto copy = [&] {
        killed << Path(QStringLiteral("killed%1").arg(killed.size() + 1));
        CopyFolder(folder, killed.last());
    };
    Disk().open = [copy, system](const char* path, int flags, mode_t mode) {
        copy();
        return system.open(path, flags, mode);
    };
    Disk().write = [copy, system](int fd, const void* data, size_t size) {
        copy();
        return system.write(fd, data, size);
    };
    // A kill loses nothing that was written; a sync would only wait for the disk.
    Disk().fsync = [copy](int) {
        copy();
        return 0;
    };
    Disk().rename = [copy, system](const char* from, const char* to) {
        copy();
        return system.rename(from, to);
    };
    Disk().unlink = [copy, system](const char* path) {
        copy();
        return system.unlink(path);
    };
    platform::SetProgramFolder(folder);
    FakeShell shell;
    PackageRelease release(shell, [] { return false; });
    EXPECT_EQ(release.ReleasePackage(folder + QStringLiteral("/patch/p_1_0_2_7.exe"), bytes.size()),
              PackageRelease::Outcome::Restart);
    Disk() = SystemDiskCalls();
    EXPECT_EQ(ReadIn(folder, QStringLiteral("ver.ini")), kNewVersion);
    ExpectWhole(folder);
    EXPECT_EQ(KilledRunLeftovers(folder), QStringList());
    ASSERT_GT(killed.size(), 30);

    for (const QString& left : killed) {
        SCOPED_TRACE(left.toStdString());
        ExpectWhole(left);
        // The next start finds what the killed release left and removes it;
        // one that puts the new updater in place leaves that to its start.
        platform::SetProgramFolder(left);
        for (int starts = 0; starts < 2; ++starts) {
            FakeShell next;
            Updater updater(next, Config(), Services());
            if (updater.Load() || started_.isEmpty()) break;
            started_.clear();
        }
        EXPECT_EQ(KilledRunLeftovers(left), QStringList());
        ExpectWhole(left);
    }
}

}  // namespace
}  // namespace launcher::test
