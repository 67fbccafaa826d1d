// The online-count and activity files of the platform's web host, applied to
// the sample catalogue's War3 game: the input is the reply text, the first
// byte choosing which of the two files it is taken for.
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/MatchRooms.h"
#include "client/catalog/OnlineCounts.h"
#include "fuzz/common/FuzzSupport.h"
#include "platform/paths/ProgramPaths.h"

namespace {

const QByteArray kGameList = R"(<?xml version="1.0" encoding="gb2312"?>
<root><game n="1"/><g1 id="1" n="War3" ex="War3.exe" gt="1" v="1.0"/></root>)";
const QByteArray kGameFile = R"(<?xml version="1.0" encoding="gb2312"?>
<root><ips n="1"><ip1 ip="127.0.0.1"/></ips>
<rooms n="3"><r1 id="1" n="a" t="1" s="1" ip="1"/><r2 id="2" n="b" t="3" s="1" ip="1" tj="1"/>
<r3 id="3" n="c" t="2" s="1" ip="1"/></rooms></root>)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const QString folder = fuzz::FreshScratchFolder();
    platform::SetProgramFolder(folder);
    korvath::Catalog() = {};
    korvath::MyLogin() = {};
    fuzz::WriteFileBytes(folder + QStringLiteral("/gamelist.xml"), kGameList);
    fuzz::WriteFileBytes(folder + QStringLiteral("/g1/1.xml"), kGameFile);
    korvath::Init_Game_Info();

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] & 1) {
        korvath::UpdateMatchRoom(1, text);
    } else {
        korvath::UpdateOnlinePlayerNum(1, text);
    }
    return 0;
}
