// The catalogue files loaded at start, before the login: "gamelist.xml" and
// the game files of the games it lists ("g<id>\<id>.xml").
//
// The input is either a game file alone (game 1's, under a fixed list naming
// game 1), or parts separated by zero bytes: the list, then the files of the
// program folder. A part whose first line is a relative name (letters,
// digits, ".", "_", "-" and separators "\" or "/", no "..") is written under
// that name, the rest of it being its bytes; a name ending in a separator
// makes a folder. Any other part is the file of game k, "g<k>\<k>.xml" for
// the k-th part after the list. So the loader meets several games, names in
// any letter case, and a folder holding what it does not expect.
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "fuzz/common/FuzzSupport.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const QByteArray kGameList = R"(<?xml version="1.0" encoding="gb2312"?>
<root><game n="1"/><g1 id="1" n="War3" ex="War3.exe" gt="1" v="1.0"/></root>)";

// Enough for every kind of file the load reads, and a run stays short.
constexpr int kMaxFiles = 16;

// The name a part's first line gives it, with "/" separators; empty when the
// line is no such name.
QString NameOf(const QByteArray& line) {
    static const QRegularExpression kName(QStringLiteral(R"(^[A-Za-z0-9._-]+([\\/][A-Za-z0-9._-]+)*[\\/]?$)"));
    if (line.size() > 64) return {};
    QString name = QString::fromLatin1(line);
    if (!kName.match(name).hasMatch()) return {};
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return (QLatin1Char('/') + name + QLatin1Char('/')).contains(QLatin1String("/../")) ? QString() : name;
}

void WritePart(const QString& folder, const QByteArray& part, int k) {
    const qsizetype end = part.indexOf('\n');
    const QString name = end < 0 ? QString() : NameOf(part.left(end));
    if (name.isEmpty()) {
        fuzz::WriteFileBytes(folder + QStringLiteral("/g%1/%1.xml").arg(k), part);
    } else if (name.endsWith(QLatin1Char('/'))) {
        QDir().mkpath(folder + QLatin1Char('/') + name);
    } else {
        fuzz::WriteFileBytes(folder + QLatin1Char('/') + name, part.mid(end + 1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz::FreshScratchFolder();
    platform::SetProgramFolder(folder);
    korvath::Catalog() = {};
    korvath::MyLogin() = {};

    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> parts = input.split('\0');
    if (parts.size() == 1) {
        fuzz::WriteFileBytes(folder + QStringLiteral("/gamelist.xml"), kGameList);
        fuzz::WriteFileBytes(folder + QStringLiteral("/g1/1.xml"), input);
    } else {
        fuzz::WriteFileBytes(folder + QStringLiteral("/gamelist.xml"), parts.front());
        for (int k = 1; k < parts.size() && k <= kMaxFiles; ++k) WritePart(folder, parts.at(k), k);
    }

    korvath::Init_Game_Info();
    // This input's tables and files go within its own run, so that what they
    // cost to release is charged to it and not to the next input.
    korvath::Catalog() = {};
    korvath::MyLogin() = {};
    QDir(folder).removeRecursively();
    return 0;
}
