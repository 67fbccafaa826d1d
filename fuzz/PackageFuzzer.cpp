// A downloaded patch package released into an empty program folder. The
// input is the package's INI block, a zero byte, then the bytes of its data
// blocks; the harness lays them out at their places in the package. Whatever
// the package names, nothing may be written outside the program folder.
#include "fuzz/common/FuzzSupport.h"
#include "launch/core/PackageRelease.h"
#include "launch/core/UpdateState.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/update/SilentUpdaterShell.h"

#include <QDir>
#include <QDirIterator>
#include <cstdio>
#include <cstdlib>

namespace {

using launcher::PackageRelease;

// The program folder lies four levels below the scratch folder, so that a
// name climbing out of it by up to four levels lands where it is seen.
const QString kProgram = QStringLiteral("sandbox/a/b/c/program");

QByteArray Package(const QByteArray& ini, const QByteArray& data) {
    QByteArray package(PackageRelease::kIniBlock * PackageRelease::kPackageBlock, '\0');
    package += ini.left(PackageRelease::kIniBlocks * PackageRelease::kPackageBlock);
    package.resize(PackageRelease::kDataBlock * PackageRelease::kPackageBlock, '\0');
    return package + data;
}

// Every entry below `scratch` that is neither the package, nor inside the
// program folder, nor a folder on the way to it.
QStringList Strays(const QString& scratch) {
    const QDir root(scratch);
    QStringList expected{QStringLiteral("package.exe")};
    for (QString path = kProgram; !path.isEmpty() && path != QStringLiteral("."); path = QFileInfo(path).path()) {
        expected << path;
    }
    QStringList strays;
    QDirIterator it(scratch, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        if (!expected.contains(relative) && !relative.startsWith(kProgram + QLatin1Char('/'))) strays << relative;
    }
    return strays;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString scratch = fuzz::FreshScratchFolder();
    // The scratch folder's parent holds nothing else either.
    const QString parent = QFileInfo(scratch).path();
    const QString program = scratch + QLatin1Char('/') + kProgram;
    QDir().mkpath(program);
    platform::SetProgramFolder(program);
    launcher::UpdateRun() = {};

    const auto [ini, blocks] = fuzz::SplitAtNul(data, size);
    const QByteArray package = Package(ini, blocks.value_or(QByteArray()));
    const QString path = scratch + QStringLiteral("/package.exe");
    if (!fuzz::WriteFileBytes(path, package)) std::abort();

    testkit::SilentShell shell;
    PackageRelease release(shell, [] { return false; });
    release.ReleasePackage(path, package.size());

    const QStringList strays = Strays(scratch);
    const QStringList besideScratch = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!strays.isEmpty() || besideScratch != QStringList{QStringLiteral("scratch")}) {
        std::fprintf(stderr, "written outside the program folder: %s %s\n", qPrintable(strays.join(u' ')),
                     qPrintable(besideScratch.join(u' ')));
        std::abort();
    }
    return 0;
}
