#include "testkit/war3/SampleWar3Folder.h"

#include <QDir>
#include <QFile>
#include <StormLib.h>

namespace testkit {
namespace {

const QList<QByteArray> kPatchFiles{"Scripts\\common.j", "Scripts\\blizzard.j", "UI\\war3skins.txt"};

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool MakeArchive(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& files) {
    QFile::remove(path);
    HANDLE archive = nullptr;
    if (!SFileCreateArchive(QFile::encodeName(path).constData(), MPQ_CREATE_ARCHIVE_V1 | MPQ_CREATE_LISTFILE, 64, &archive)) {
        return false;
    }
    bool written = true;
    for (const auto& [name, bytes] : files) {
        HANDLE file = nullptr;
        written = written && SFileCreateFile(archive, name.constData(), 0, static_cast<DWORD>(bytes.size()), 0,
                                             MPQ_FILE_COMPRESS | MPQ_FILE_REPLACEEXISTING, &file);
        if (!file) continue;
        written = SFileWriteFile(file, bytes.constData(), static_cast<DWORD>(bytes.size()), MPQ_COMPRESSION_ZLIB) && written;
        written = SFileFinishFile(file) && written;
    }
    return SFileCloseArchive(archive) && written;
}

bool CopyProgram(const QString& program, const QString& target) {
    QFile::remove(target);
    return QFile::copy(program, target) &&
           QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

}  // namespace

QByteArray PatchFileContent(const QByteArray& name) { return "// the platform's " + name + "\n"; }

bool StageWar3Files(const QString& folder, const QString& war3Program) {
    if (!QDir().mkpath(folder)) return false;
    bool staged = CopyProgram(war3Program, folder + QStringLiteral("/War3.exe"));
    for (const char* name : {"Storm.dll", "Game.dll", "Microsoft.VC80.CRT.manifest", "msvcm80.dll", "msvcp80.dll", "msvcr80.dll"}) {
        staged = Write(folder + QLatin1Char('/') + QLatin1String(name), QByteArray("made-up ") + name + " of the platform\n") && staged;
    }
    QList<std::pair<QByteArray, QByteArray>> files;
    for (const QByteArray& name : kPatchFiles) files.append({name, PatchFileContent(name)});
    return MakeArchive(folder + QStringLiteral("/124e.mpq"), files) && staged;
}

QString MakeSampleWar3Folder(const QString& folder) {
    if (!QDir().mkpath(folder)) return QString();
    bool made = true;
    for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "war3.mpq"}) {
        made = Write(folder + QLatin1Char('/') + QLatin1String(name), QByteArray("War3's own ") + name + "\n") && made;
    }
    made = MakeArchive(folder + QStringLiteral("/War3Patch.mpq"),
                       {{"Scripts\\common.j", "// War3's own common.j\n"}, {"Units\\unitdata.slk", "ID;unit\n"}}) && made;
    return made ? folder + QStringLiteral("/War3.exe") : QString();
}

QString StageSampleWar3Folder(const QString& folder, const QString& war3Program) {
    const QString exe = MakeSampleWar3Folder(folder);
    return !exe.isEmpty() && CopyProgram(war3Program, exe) ? exe : QString();
}

}  // namespace testkit
