// "userconfig.xml" as the client finds it in its program folder: loaded at
// start (with two games in the catalogue), then a login saves its user and a
// game's settings back into it.
#include "client/catalog/GameTable.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "fuzz/common/FuzzSupport.h"
#include "platform/paths/ProgramPaths.h"

namespace {

// The file version the harness's client expects; the seeds carry it.
constexpr int16_t kVersion = 2;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz::FreshScratchFolder();
    platform::SetProgramFolder(folder);
    korvath::UserConfig() = {};
    korvath::ShellMain() = {};
    korvath::Catalog() = {};
    korvath::Catalog().GameList = korvath::OneBasedArray<korvath::GameInfo>(2);
    korvath::Catalog().GameList.Write(1)->id = 1;
    korvath::Catalog().GameList.Write(1)->ex = QStringLiteral("War3.exe");
    korvath::Catalog().GameList.Write(2)->id = 2;
    fuzz::WriteFileBytes(folder + QStringLiteral("/userconfig.xml"),
                         QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    korvath::InitCfg(kVersion);
    korvath::SetCfg(QStringLiteral("tester_1"));
    korvath::SaveUserCfg();
    korvath::SaveGameCfg(1);
    return 0;
}
