// The catalogue files loaded at start, before the login: "gamelist.xml" and
// the game file of game 1 ("g1\1.xml"). The input is the game file alone
// (with a fixed list naming game 1), or the list, a zero byte and the game
// file.
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/shellmain/ShellMainState.h"
#include "fuzz/common/FuzzSupport.h"
#include "platform/paths/ProgramPaths.h"

namespace {

const QByteArray kGameList = R"(<?xml version="1.0" encoding="gb2312"?>
<root><game n="1"/><g1 id="1" n="War3" ex="War3.exe" gt="1" v="1.0"/></root>)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz::FreshScratchFolder();
    platform::SetProgramFolder(folder);
    korvath::Catalog() = {};
    korvath::ShellMain() = {};

    const auto [head, tail] = fuzz::SplitAtNul(data, size);
    fuzz::WriteFileBytes(folder + QStringLiteral("/gamelist.xml"), tail ? head : kGameList);
    fuzz::WriteFileBytes(folder + QStringLiteral("/g1/1.xml"), tail.value_or(head));

    korvath::Init_Game_Info();
    return 0;
}
