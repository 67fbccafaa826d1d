#include "client/game/start/GameStart.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/link/GameLinkMessages.h"
#include "client/game/start/GameProgramFile.h"
#include "client/game/start/LaunchLibrary.h"
#include "client/game/start/NotedWar3.h"
#include "client/game/start/PatchArchive.h"
#include "client/game/GameFileRestore.h"
#include "client/game/ProcessLookup.h"
#include "client/game/start/ProcessHelpers.h"
#include "client/game/start/RegistryValues.h"
#include "client/game/start/War3Folder.h"
#include "client/net/NW_clsNetWork.h"
#include "client/net/NetState.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/GameLinkLibrary.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/support/KeyCfg.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "platform/events/DoEvents.h"
#include "platform/mpq/MpqLibrary.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"

#include <QDir>
#include <QScopedValueRollback>

#include <algorithm>

namespace korvath {
namespace {

constexpr uint8_t kStartedByClient = 2;
constexpr int kConnected = 7;

LaunchLibraryApi& Launcher() {
    GameStartServices& links = GameStartLinks();
    return links.launcher ? *links.launcher : static_cast<LaunchLibraryApi&>(Brevane());
}

GameLinkLibraryApi& Link() {
    GameStartServices& links = GameStartLinks();
    return links.gameLink ? *links.gameLink : static_cast<GameLinkLibraryApi&>(Tessin());
}

int GameLinkState() {
    const GameStartServices& links = GameStartLinks();
    if (links.gameLinkState) return links.gameLinkState();
    const auto& net = Net().GameNet;
    return net ? net->GetConnectState() : 0;
}

void WriteLink(int32_t type, int32_t a, int32_t b, const QString& text) {
    GameLinkLibraryApi& link = Link();
    if (link.Tessin_WriteData(type, a, b, platform::ToGbk(text), 0) == GameLinkLibraryApi::kUnavailable) {
        WriteLog(QStringLiteral("StartWar3: game-link message %1 not written: %2").arg(type).arg(link.LastError()));
    }
}

// Step 5: War3's stored user name becomes the nickname unless it is already.
void WriteUserName(const QString& nickName) {
    QByteArray stored = GetRegValue(HKEY_CURRENT_USER, kWar3StringKey, QStringLiteral("userlocal"));
    stored.append('\0');
    QString decoded = UTF8ToUnicode(stored);
    while (decoded.endsWith(QChar(0))) decoded.chop(1);
    if (nickName.isEmpty() || nickName == decoded) return;
    const QByteArray name = GetUseName(nickName);
    SaveRegString(HKEY_CURRENT_USER, kWar3StringKey, QStringLiteral("userlocal"), name);
    SetRegValue(HKEY_CURRENT_USER, kWar3StringKey, QStringLiteral("userlocal"), name);
}

void FirstMessages(const QString& launched) {
    const int32_t gameId = Catalog().CurGameId;
    WriteLink(TessinOutUserName, 0, 0, ShellMain().MyInfo.nickName);
    WriteLink(TessinOutGameFolder, 0, 0, War3Folder::GameFolder(launched));
    if (gameId > 0) {
        UserCfg* user = UserConfig().CurrentUser();
        const KeyCfg* keys = user ? user->keycode.at(gameId) : nullptr;
        const int16_t* showhp = user ? user->showhp.at(gameId) : nullptr;
        WriteLink(TessinOutKeyLayout, 1, 68, keys ? GetKeyStr(*keys) : GetKeyStr(KeyCfg{}));
        WriteLink(TessinOutShowHp, showhp ? *showhp : 0, 0, QString());
    }
    if (GameStart().flgKeyChanged) WriteLink(TessinOutKeysChanged, 0, 0, QString());
    const auto& tag = GameStartLinks().bwinSwitchTag;
    if (tag && tag() == QLatin1String("1")) WriteLink(TessinOutBwin, 0, 0, QString());
}

}  // namespace

GameStartServices& GameStartLinks() {
    static GameStartServices services;
    return services;
}

void OpenPathSettings() {
    const auto& open = GameStartLinks().openPathSettings;
    if (open) {
        open();
    } else {
        // Centred: the window takes so large a place as its default one.
        CallForm("frmsetpath", "Display", Q_ARG(int, 999999), Q_ARG(int, 999999));
    }
}

void StartGame(int32_t gameId, bool inWindow) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (game && game->ex == kWar3ProgramName) StartWar3(gameId, inWindow);
}

void StartWar3(int32_t gameId, bool inWindow) {
    // Window events run while War3's archive is patched: a start asked for
    // meanwhile is the one under way, whose box is on screen.
    static bool underWay = false;
    if (underWay) {
        WriteLog(QStringLiteral("StartWar3: a start of War3 is under way"));
        return;
    }
    const QScopedValueRollback<bool> starting(underWay, true);
    const GameFilesInUse inUse;
    GameInfo* game = Catalog().GameList.HeldAt(FindGameIdx(gameId));
    if (!game) return;
    if (game->runState == kStartedByClient) {
        SetFlatWindowState(1);
        SetWar3WindowState(0);
        return;
    }
    // Only a War3 that runs from the configured War3 folder stands in the
    // way: one of another folder (another account's) runs other files.
    const ConfiguredProgram configured = FindConfiguredProgram(gameId);
    const bool war3Runs = configured.path.isEmpty()
                              ? LoadObjectByName(kWar3ProgramName)
                              : ProgramRunsFrom(kWar3ProgramName, platform::ResolvePath(War3Folder::GameFolder(configured.path)));
    if (war3Runs) {
        ShowSystemMessageBox(QStringLiteral("魔兽争霸III已经运行！请关闭魔兽争霸III再点【启动游戏】按钮开始游戏。"));
        return;
    }
    if (GameLinkState() != kConnected) {
        ShowSystemMessageBox(QStringLiteral("与服务器断开连接，请重新登陆平台"));
        return;
    }
    WriteUserName(ShellMain().MyInfo.nickName);
    SaveRegString(HKEY_CURRENT_USER, kWar3MiscKey, QStringLiteral("seenintromovie"), "1");
    SetRegValue(HKEY_CURRENT_USER, kWar3MiscKey, QStringLiteral("seenintromovie"), "1");

    const ConfiguredProgram& program = configured;
    if (program.path.isEmpty()) {
        OpenPathSettings();
        return;
    }
    if (GameProgramFile(program.path).isEmpty()) {
        ShowSystemMessageBox(QStringLiteral("游戏路径无效，请重新设置！"));
        return;
    }
    const QString war3Files = platform::ProgramFolder() + QStringLiteral("/war3files/");
    // War3 starts with the client's files in place, or not at all: a swap
    // that cannot be made whole leaves War3's folder as it was.
    const War3Folder::Prepared prepared =
        War3Folder(program.path, war3Files).Swap([] { ShowSystemMessageBox(QStringLiteral("文件丢失，无法启动游戏")); });
    if (!prepared.ready) {
        WriteLog(QStringLiteral("StartWar3: War3's folder is not prepared; War3 is not started"));
        // What the swap could not take back (its disk gone in the middle)
        // waits in the records: the watches try it again as after a game.
        NoteGameFilesWait();
        if (!prepared.box.isEmpty()) ShowSystemMessageBox(prepared.box);
        return;
    }
    platform::MpqUpdateCalls& mpq = GameStartLinks().mpq ? *GameStartLinks().mpq : platform::Mpq();
    // The box shows while War3's archive is patched, and the window answers
    // meanwhile.
    MessageBox(QStringLiteral("正在启动您的War3，请稍候..."), 3, 3, QStringLiteral("startwar3tip"), QString(), 5, nullptr);
    QString refused;
    const QString patched = War3VerChange(program.path, war3Files + QStringLiteral("124e.mpq"), mpq, SwapJournal::UserFile(),
                                          platform::DoEvents, &refused);
    NoteGameFilesWait();
    if (!refused.isEmpty() && !ShellMain().IsQuit) {
        // A record that cannot be read now may hold anything: War3 does not
        // start on a folder prepared without it, and its folder is put back
        // (or waits, said, for the watches' next try).
        WriteLog(QStringLiteral("StartWar3: War3's folder cannot be prepared for its archive; War3 is not started"));
        GetBackWar3File(program.path);
        ShowSystemMessageBox(refused);
        return;
    }
    // War3 starts with what could be added; the user hears what it goes without.
    if (!patched.isEmpty() && !ShellMain().IsQuit) ShowSystemMessageBox(patched);
    if (ShellMain().IsQuit) {
        WriteLog(QStringLiteral("StartWar3: the client ended meanwhile; War3 is not started and its folder is put back"));
        GetBackWar3File(program.path);
        return;
    }
    // No short names here: the path as it is on disk (the client's "War3.exe"
    // stands for a configured "war3.exe").
    const QString launched = platform::ResolvePath(program.path);
    QDir::setCurrent(platform::ProgramFolder());
    game->runState = kStartedByClient;
    // The game watch follows the process group War3 starts in, whatever its
    // processes name themselves; the swap's record notes it for a client
    // started again after a kill.
    GameStart().startedWar3 = NoteStartedWar3(gameId, Run_Game(launched, program.args, inWindow));
    if (Link().Tessin_ClearWriteBuf() == GameLinkLibraryApi::kUnavailable) {
        WriteLog(QStringLiteral("StartWar3: Tessin_ClearWriteBuf: %1").arg(Link().LastError()));
    }
    FirstMessages(launched);
}

int32_t Run_Game(const QString& programPath, const QString& args, bool inWindow) {
    if (inWindow) {
        const auto& show = GameStartLinks().showWar3;
        if (show) show(programPath, args);
        else WriteLog(QStringLiteral("Run_Game: no in-window view"));
        return 0;
    }
    LaunchLibraryApi& launcher = Launcher();
    const QString module = platform::ProgramFolder() + QStringLiteral("/libMorlith.so");
    const int32_t pid = launcher.ShellProcessWithDll(module, programPath, args);
    if (pid > 0) return pid;
    WriteLog(QStringLiteral("Run_Game: \"%1\" not started: %2").arg(programPath, launcher.LastError()));
    return 0;
}

}  // namespace korvath
