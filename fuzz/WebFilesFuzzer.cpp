// The online-count and activity files of the platform's web host, applied to
// the War3 game of a catalogue that holds rooms of every category, match
// rooms with sub-rooms and activity chains, as the arrival handler applies
// them; an applied activity file then rebuilds the game's lead lists.
//
// The first byte of the input chooses the file (bit 0: the activity file,
// else the online file). The rest is the reply text; or, when it holds a
// zero byte, War3's game file before it and the reply text after it, so
// that a file meets a catalogue of its own making.
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LeadLists.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/MatchRooms.h"
#include "client/catalog/OnlineCounts.h"
#include "fuzz/common/FuzzSupport.h"
#include "platform/paths/ProgramPaths.h"

namespace {

const QByteArray kGameList = R"(<?xml version="1.0" encoding="gb2312"?>
<root><game n="1"/><g1 id="1" n="War3" ex="War3.exe" gt="1" v="1.0"/></root>)";
const QByteArray kGameFile = R"(<?xml version="1.0" encoding="gb2312"?>
<root><auid num="2"><tp0>101,102,103</tp0><tp1>201,202</tp1></auid>
<ip n="2"><ip1>127.0.0.1</ip1><ip2>127.0.0.2</ip2></ip><num n="6"/>
<r1 id="1" na="a" ct="1" show="1" ip="1,2"/>
<r2 id="2" na="b" ct="2" show="1" ip="1" v="2" pt="2"/>
<r3 id="3" na="c" ct="3" show="1" ip="2" n="2" v="1"><r1 id="31" na="c1" ct="3" show="1" pt="3"/>
<r2 id="32" na="c2" ct="3" show="1" pe="2"/></r3>
<r4 id="4" na="d" ct="3" show="1" ip="1" v="3" pt="4"/>
<r5 id="5" na="e" ct="4" show="1" ip="1"/>
<r6 id="6" na="f" ct="3" show="0" ip="1"/></root>)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto [first, second] = fuzz::SplitAtNul(data + 1, size - 1);
    const QString folder = fuzz::FreshScratchFolder();
    platform::SetProgramFolder(folder);
    korvath::Catalog() = {};
    korvath::MyLogin() = {};
    fuzz::WriteFileBytes(folder + QStringLiteral("/gamelist.xml"), kGameList);
    fuzz::WriteFileBytes(folder + QStringLiteral("/g1/1.xml"), second ? first : kGameFile);
    korvath::Init_Game_Info();

    const QString text = QString::fromUtf8(second ? *second : first);
    if (data[0] & 1) {
        if (korvath::UpdateMatchRoom(1, text)) korvath::UpdateLead(1);
    } else {
        korvath::UpdateOnlinePlayerNum(1, text);
    }
    // This input's tables go within its own run, so that what they cost to
    // release is charged to it and not to the next input.
    korvath::Catalog() = {};
    return 0;
}
