#include "client/catalog/LoginGrants.h"
#include "client/game/start/GameStart.h"

#include "FolderFiles.h"
#include "client/ui/WindowRegistry.h"

#include "client/game/GameFileRestore.h"
#include "client/game/ProcessLookup.h"

#include "FakeDesktop.h"
#include "UnnamedFilesRefused.h"
#include "client/catalog/GameTable.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/StartUserFiles.h"
#include "client/game/start/CheckGamePath.h"
#include "client/game/start/LaunchLibrary.h"
#include "client/game/start/RegistryValues.h"
#include "client/game/start/War3Folder.h"
#include "client/game/start/War3Look.h"
#include "client/shellmain/GameLinkLibrary.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/KeyCfg.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "platform/mpq/MpqLibrary.h"
#include "platform/paths/AccountAccess.h"
#include "platform/paths/NoReplaceRename.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/registry/RegistryKeys.h"
#include "platform/userdata/LinkRule.h"
#include "testkit/war3/HandMadeMpq.h"
#include "testkit/war3/SampleWar3Folder.h"
#include "tests/platform/paths/DiskImageMount.h"
#include "tests/platform/paths/RenameRoads.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvath {
namespace {

using platform::RegistryValue;

// Runs `body` (its expectations included) in a child process and fails when
// the child has not ended after `seconds`: a loop that never ends then fails
// its test instead of holding the whole run until the test driver's timeout.
void RunBounded(const std::function<void()>& body, int seconds) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    ASSERT_GE(ended, 0);
    pollfd wait{ended, POLLIN, 0};
    const bool done = poll(&wait, 1, seconds * 1000) == 1;
    close(ended);
    if (!done) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(done) << "still running after " << seconds << " s";
    EXPECT_TRUE(done && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's expectations failed (above)";
}

struct Launch {
    QString module, program, args, folder;
};

class FakeLauncher final : public LaunchLibraryApi {
public:
    int32_t ShellProcessWithDll(const QString& module, const QString& program, const QString& args) override {
        launches.push_back({module, program, args, QDir::currentPath()});
        return 4242;
    }
    QString LastError() const override { return QString(); }
    std::vector<Launch> launches;
};

struct Written {
    int32_t type, a, b;
    QByteArray text;
    bool operator==(const Written&) const = default;
};

// The game link as the game module would see it: cleared messages go.
class FakeLink final : public GameLinkLibraryApi {
public:
    int32_t Tessin_SetProType(int32_t) override { return 0; }
    int32_t Tessin_CreateMsgProThread(TessinMsgCallback) override { return 0; }
    int32_t Tessin_WriteData(int32_t type, int32_t a, int32_t b, const QByteArray& text, int32_t) override {
        queue.push_back({type, a, b, text});
        return 0;
    }
    int32_t Tessin_ClearWriteBuf() override {
        queue.clear();
        ++clears;
        return 0;
    }
    QString LastError() const override { return QString(); }
    std::vector<Written> queue;
    int clears = 0;
};

using test::FolderFiles;
using test::FolderLinks;
using test::WriteFile;

class GameStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        Catalog() = {};
        GameInfo war3;
        war3.id = 1;
        war3.ex = QStringLiteral("War3.exe");
        Catalog().GameList.append(war3);
        Catalog().CurGameId = 1;
        UserConfig() = {};
        UserConfig().GameCfgList.append(GameCfg{1, QStringLiteral("War3.exe"), war3_ + QStringLiteral("War3.exe"),
                                                QStringLiteral("-window \"a b\"")});
        UserCfg user;
        KeyCfg keys;
        keys.hero = {112, 113, 114, 115};
        user.keycode.append(keys);
        user.showhp.append(1);
        UserConfig().UserCfgList.append(user);
        UserConfig().CurUserCfgIdx = 1;
        ShellMain() = {};
        ProgramWindows() = {};
        MyLogin() = {};
        ShellMain().MyInfo.nickName = QStringLiteral("中");
        GameStart() = {};
        GameStartLinks() = {};
        GameStartLinks().launcher = &launcher_;
        GameStartLinks().gameLink = &link_;
        GameStartLinks().mpq = &mpq_;
        GameStartLinks().gameLinkState = [this] { return linkState_; };
        GameStartLinks().openPathSettings = [this] { ++settingsOpened_; };
        mpq_.MpqInitialize();
        platform::SetUserRegistry(&registry_);
        platform::SetProgramFolder(program_);
        // The room configuration file goes to the user's folder: this test's own.
        platform::SetUserDataFolder(dir_.filePath(QStringLiteral("user")));
        // No process of the machine counts: another test's stand-in War3 may run.
        QDir().mkpath(dir_.filePath(QStringLiteral("noproc")));
        SetProcessFolder(dir_.filePath(QStringLiteral("noproc")));
        SetSystemMessageBoxHandler([this](const QString& text) { boxes_ << text; });
        SetMessageBoxPool([this](const MsgBoxRequest& box) { pooled_.push_back(box); });
        for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "War3Patch.mpq"}) WriteFile(war3_ + name, QByteArray("own ") + name);
        for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "msvcr80.dll"}) {
            WriteFile(program_ + QStringLiteral("/war3files/") + name, QByteArray("client ") + name);
        }
        before_ = FolderFiles(war3_);
    }
    void TearDown() override {
        QDir::setCurrent(QDir::tempPath());
        platform::SetUserRegistry(nullptr);
        platform::SetProgramFolder(QString());
        platform::SetUserDataFolder(QString());
        SetSystemMessageBoxHandler(nullptr);
        SetMessageBoxPool(nullptr);
        GameStartLinks() = {};
        SetProcessFolder(QString());
    }

    // The program as configured may differ from War3's file on disk in letter
    // case: the path check, the start and the swap all take War3's file (its
    // backup is named after it), the client's copy is "War3.exe", and the
    // restore brings the folder back. War3's program is made under the name
    // the case stores (a disk that ignores case may refuse to rename it to
    // another case of its name).
    void ConfiguredProgramInAnyLetterCase() {
        const struct {
            const char* onDisk;
            const char* configured;
        } cases[] = {{"War3.exe", "war3.exe"}, {"War3.exe", "WAR3.EXE"}, {"War3.exe", "War3.exe"},
                     {"war3.exe", "war3.exe"}, {"war3.exe", "War3.exe"}};
        for (const auto& c : cases) {
            const std::string name = std::string(c.onDisk) + " configured as " + c.configured;
            TearDown();
            launcher_.launches.clear();
            SetUp();
            if (HasFatalFailure() || IsSkipped()) return;
            const QString onDisk = QLatin1String(c.onDisk);
            const QByteArray own = FolderFiles(war3_).value(QStringLiteral("War3.exe"));
            for (const QString& file : QDir(war3_).entryList(QDir::Files)) {
                if (file.compare(QStringLiteral("War3.exe"), Qt::CaseInsensitive) == 0) {
                    ASSERT_TRUE(QFile::remove(war3_ + file)) << name;
                }
            }
            test::NewFile(war3_ + onDisk, own);
            const QMap<QString, QByteArray> before = FolderFiles(war3_);
            ASSERT_TRUE(before.contains(onDisk)) << name;
            UserConfig().GameCfgList.Write(1)->gamepath = war3_ + QLatin1String(c.configured);

            EXPECT_TRUE(CheckGamePath(1)) << name;
            StartGame(1, false);
            ASSERT_EQ(launcher_.launches.size(), 1u) << name;
            EXPECT_EQ(launcher_.launches[0].program, war3_ + QStringLiteral("War3.exe")) << name;
            const QMap<QString, QByteArray> swapped = FolderFiles(war3_);
            EXPECT_EQ(swapped.value(QStringLiteral("War3.exe")),
                      FolderFiles(program_ + QStringLiteral("/war3files")).value(QStringLiteral("War3.exe")))
                << name;
            // War3's own program waits under its name on disk, and under no other.
            QStringList backups;
            for (const QString& file : swapped.keys()) {
                if (file.compare(QStringLiteral("war3.exe.bak"), Qt::CaseInsensitive) == 0) backups << file;
            }
            EXPECT_EQ(backups.join(QLatin1Char(' ')).toStdString(), std::string(c.onDisk) + ".bak") << name;
            EXPECT_EQ(swapped.value(onDisk + QStringLiteral(".bak")), own) << name;
            // While it runs, a start again (a ready change in the user's playing
            // host) passes the check and brings War3 to the front: no second
            // launch, no second swap.
            EXPECT_TRUE(CheckGamePath(1)) << name << ", while War3 runs";
            StartGame(1, false);
            EXPECT_EQ(launcher_.launches.size(), 1u) << name;
            EXPECT_EQ(FolderFiles(war3_), swapped) << name;
            RestoreGameFiles(1);
            EXPECT_EQ(FolderFiles(war3_), before) << name;
        }
        EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
    }

public:  // the refusal cases arrange these
    QTemporaryDir dir_;
    QString war3_ = dir_.filePath(QStringLiteral("Warcraft III/"));
    QString program_ = dir_.filePath(QStringLiteral("program"));
    test::FakeDesktop desktop_;
    FakeLauncher launcher_;
    FakeLink link_;
    platform::MpqLibrary mpq_;
    platform::MemoryRegistry registry_;
    int linkState_ = 7;
    int settingsOpened_ = 0;
    QStringList boxes_;
    std::vector<MsgBoxRequest> pooled_;
    QMap<QString, QByteArray> before_;
    std::shared_ptr<void> held_;  // a seam a row of a table holds in place
};

// The starts that change War3's folder, on every road a rename that never
// replaces can take.
class GameStartOnEveryRoad : public GameStartTest, public ::testing::WithParamInterface<platform::test::RenameRoad> {
protected:
    platform::test::RenameRoadScope road_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(EveryRoad, GameStartOnEveryRoad, platform::test::EveryRenameRoad(), platform::test::RenameRoadName);

TEST_P(GameStartOnEveryRoad, AStartWritesTheRegistrySwapsLaunchesAndSendsTheFirstMessages) {
    GameStart().flgKeyChanged = true;
    GameStartLinks().bwinSwitchTag = [] { return QStringLiteral("1"); };
    link_.Tessin_WriteData(2, 0, 0, "stale", 0);
    StartGame(1, false);

    EXPECT_EQ(Catalog().GameList.at(1)->runState, 2);
    EXPECT_TRUE(boxes_.isEmpty());
    ASSERT_EQ(pooled_.size(), 1u);
    EXPECT_EQ(pooled_[0].text, QStringLiteral("正在启动您的War3，请稍候..."));
    EXPECT_EQ(pooled_[0].mmType, 3);
    EXPECT_EQ(pooled_[0].sType, 3);
    EXPECT_EQ(pooled_[0].Tag, QStringLiteral("startwar3tip"));
    EXPECT_EQ(pooled_[0].lTime, 5);

    ASSERT_EQ(launcher_.launches.size(), 1u);
    EXPECT_EQ(launcher_.launches[0].module, program_ + QStringLiteral("/libMorlith.so"));
    EXPECT_EQ(launcher_.launches[0].program, war3_ + QStringLiteral("War3.exe"));
    EXPECT_EQ(launcher_.launches[0].args, QStringLiteral("-window \"a b\""));
    EXPECT_EQ(QDir(launcher_.launches[0].folder).canonicalPath(), QDir(program_).canonicalPath());

    EXPECT_EQ(link_.clears, 1);
    const std::vector<Written> expected{
        {4, 0, 0, "\xd6\xd0"},
        {5, 0, 0, war3_.toUtf8()},
        // The 68 key codes, each hero key's fixed slot (none) before the chosen F1 … F4.
        {3, 1, 68, QByteArray("0,112,0,113,0,114,0,115") + QByteArray(",0").repeated(60)},
        {6, 1, 0, ""},
        {9, 0, 0, ""},
        {11, 0, 0, ""}};
    ASSERT_EQ(link_.queue.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(link_.queue[i].type, expected[i].type) << i;
        EXPECT_EQ(link_.queue[i].a, expected[i].a) << i;
        EXPECT_EQ(link_.queue[i].b, expected[i].b) << i;
        EXPECT_EQ(link_.queue[i].text, expected[i].text) << i;
    }
    EXPECT_EQ(link_.queue[2].text.count(','), 67);

    EXPECT_EQ(registry_.QueryValue(kWar3StringKey, QStringLiteral("userlocal")),
              (RegistryValue{RegistryValue::kString, QByteArray::fromHex("E4B8AD9600")}));
    EXPECT_EQ(registry_.QueryValue(kWar3MiscKey, QStringLiteral("seenintromovie")),
              (RegistryValue{RegistryValue::kString, QByteArray("1\0", 2)}));
    const QMap<QString, QByteArray> swapped = FolderFiles(war3_);
    EXPECT_EQ(swapped.value(QStringLiteral("War3.exe")), "client War3.exe");
    EXPECT_EQ(swapped.value(QStringLiteral("War3.exe.bak")), "own War3.exe");
    EXPECT_EQ(swapped.value(QStringLiteral("War3Patch.mpq.bak")), "own War3Patch.mpq");

    // The start again while War3 runs: the client steps aside for War3's window.
    desktop_.processes = {{4242, QStringLiteral("War3.exe"), false}};
    desktop_.windows[9] = {QStringLiteral("Warcraft III"), 4242};
    StartGame(1, false);
    EXPECT_EQ(launcher_.launches.size(), 1u);
    ASSERT_EQ(desktop_.commands.size(), 1u);
    EXPECT_EQ(desktop_.commands[0].second, platform::WindowCommand::Restore);
    EXPECT_TRUE(boxes_.isEmpty());

    RestoreGameFiles(1);
    EXPECT_EQ(FolderFiles(war3_).value(QStringLiteral("War3.exe")), "own War3.exe");
}

TEST_F(GameStartTest, WithoutAGameOrWithTheKeysUnchangedOnlyTheirMessagesGo) {
    Catalog().CurGameId = 0;
    ShellMain().MyInfo.nickName.clear();
    registry_.CreateKey(kWar3StringKey);
    registry_.SetValue(kWar3StringKey, QStringLiteral("userlocal"), {RegistryValue::kString, "kept\0"});
    StartGame(1, false);
    ASSERT_EQ(link_.queue.size(), 2u);
    EXPECT_EQ(link_.queue[0], (Written{4, 0, 0, ""}));
    EXPECT_EQ(link_.queue[1].type, 5);
    EXPECT_EQ(registry_.QueryValue(kWar3StringKey, QStringLiteral("userlocal"))->data, QByteArray("kept\0"));
}

TEST_F(GameStartTest, AnEqualStoredNameIsLeftAsItIs) {
    registry_.CreateKey(kWar3StringKey);
    const RegistryValue stored{RegistryValue::kString, QByteArray::fromHex("E4B8AD")};
    registry_.SetValue(kWar3StringKey, QStringLiteral("userlocal"), stored);
    StartGame(1, false);
    EXPECT_EQ(registry_.QueryValue(kWar3StringKey, QStringLiteral("userlocal")), stored);
    EXPECT_TRUE(registry_.QueryValue(kWar3MiscKey, QStringLiteral("seenintromovie")));
}

// The box shows while War3's archive is patched, and the window's events run
// meanwhile: a start they ask for is the one under way. Where the client
// ends meanwhile, no War3 starts and its folder is put back.
TEST_F(GameStartTest, TheBoxShowsWhileWar3sArchiveIsPatchedAndTheWindowsEventsRunMeanwhile) {
    int argc = 1;
    char name[] = "client_game_start_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    WriteFile(war3_ + QStringLiteral("War3Patch.mpq"), testkit::HandMadeMpq({{"keep.txt", "kept"}}));
    WriteFile(program_ + QStringLiteral("/war3files/124e.mpq"), testkit::HandMadeMpq({{"a.txt", "a"}, {"b.txt", "b"}}));
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    size_t boxesMeanwhile = 0;
    QTimer::singleShot(0, [&] {
        boxesMeanwhile = pooled_.size();
        StartGame(1, false);
    });
    StartGame(1, false);
    EXPECT_EQ(boxesMeanwhile, 1u) << "shown before the patch; the events ran";
    EXPECT_EQ(pooled_.size(), 1u);
    EXPECT_EQ(launcher_.launches.size(), 1u);
    EXPECT_NE(FolderFiles(war3_).value(QStringLiteral("War3Patch.mpq")), before.value(QStringLiteral("War3Patch.mpq")));

    Catalog().GameList.HeldAt(1)->runState = 0;
    RestoreGameFiles(1);
    ASSERT_EQ(FolderFiles(war3_), before);
    QTimer::singleShot(0, [] { ShellMain().IsQuit = true; });
    StartGame(1, false);
    EXPECT_EQ(launcher_.launches.size(), 1u);
    EXPECT_EQ(Catalog().GameList.at(1)->runState, 0);
    EXPECT_EQ(FolderFiles(war3_), before);
}

// What War3 goes without of the client's archive is said in a box where the
// start waits; War3 starts all the same, with what could be added.
TEST_F(GameStartTest, WhatWar3GoesWithoutOfThePatchIsSaidAndWar3StartsAllTheSame) {
    WriteFile(war3_ + QStringLiteral("War3Patch.mpq"), testkit::HandMadeMpq({{"keep.txt", "kept"}}));
    testkit::HandMadeMpqFile damaged{"Scripts\\common.j", QByteArray(8192, 'j'), true};
    damaged.changedSectorOffsets = {{0, 33}};
    WriteFile(program_ + QStringLiteral("/war3files/124e.mpq"), testkit::HandMadeMpq({{"a.txt", "a"}, damaged}));
    StartGame(1, false);
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("补丁文件124e.mpq中有1个文件未能加入War3Patch.mpq，游戏可能无法正常运行。")});
    EXPECT_EQ(launcher_.launches.size(), 1u);
}

// The game watch ticks while the archive is patched, before the game counts
// as started: the restores it asks for then (the first look at a game, the
// try of the whole record) leave the client's files to the start, and the
// next try after the game's end puts War3's own back.
TEST_F(GameStartTest, TheWatchsRestoresWhileTheArchiveIsPatchedLeaveTheStartItsFiles) {
    int argc = 1;
    char name[] = "client_game_start_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    WriteFile(war3_ + QStringLiteral("War3Patch.mpq"), testkit::HandMadeMpq({{"keep.txt", "kept"}}));
    WriteFile(program_ + QStringLiteral("/war3files/124e.mpq"), testkit::HandMadeMpq({{"a.txt", "a"}}));
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    SetGameFileRestore(RestoreGameFiles);
    SetRecordedFilesRestore([] { return War3Folder::RestoreRecorded(); });
    const std::shared_ptr<void> restores(nullptr, [](void*) {
        SetGameFileRestore(nullptr);
        SetRecordedFilesRestore(nullptr);
    });
    bool recordRestored = true;
    QTimer::singleShot(0, [&] {
        GetBackGameFile(1);
        recordRestored = RestoreRecordedGameFiles();
    });
    StartGame(1, false);
    EXPECT_FALSE(recordRestored);
    EXPECT_TRUE(GameFilesWait());
    ASSERT_EQ(launcher_.launches.size(), 1u);
    EXPECT_EQ(FolderFiles(war3_).value(QStringLiteral("War3.exe")), "client War3.exe") << "when War3 was launched";

    Catalog().GameList.HeldAt(1)->runState = 0;
    EXPECT_TRUE(RestoreRecordedGameFiles());
    EXPECT_EQ(FolderFiles(war3_), before);
}

// The game watch's first look after a log-in, a start and the game's end:
// backups the user left at the backup names stay his, byte for byte, and
// War3's folder is as it was.
TEST_P(GameStartOnEveryRoad, AUsersBackupsSurviveTheLogInTheStartAndTheGamesEnd) {
    for (const char* name : {"Game.dll.bak", "War3Patch.mpq.bak"}) WriteFile(war3_ + name, QByteArray("the user's ") + name);
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    RestoreGameFiles(1);
    EXPECT_EQ(FolderFiles(war3_), before);

    StartGame(1, false);
    EXPECT_EQ(launcher_.launches.size(), 1u);
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
    const QMap<QString, QByteArray> swapped = FolderFiles(war3_);
    EXPECT_EQ(swapped.value(QStringLiteral("Game.dll")), "client Game.dll");
    EXPECT_EQ(swapped.value(QStringLiteral("Game.dll.bak")), "the user's Game.dll.bak");

    Catalog().GameList.Write(1)->runState = 0;
    RestoreGameFiles(1);
    EXPECT_EQ(FolderFiles(war3_), before);
}

// A file the client did not make at one of the backup names (the user's own
// "War3.exe.bak", or one another tool left, in any letter case) is the
// user's: War3 starts with the client's files, War3's own file waits under a
// name of the client's own, and the game's end gives every file back, that
// one untouched.
TEST_F(GameStartTest, AFileTheClientDidNotMakeAtABackupNameStaysTheUsersThroughAGame) {
    for (const char* name : {"War3.exe.bak", "Storm.dll.bak", "Game.dll.bak", "War3Patch.mpq.bak", "GAME.DLL.BAK"}) {
        SCOPED_TRACE(name);
        TearDown();
        ASSERT_TRUE(QDir(war3_).removeRecursively());
        boxes_.clear();
        launcher_.launches.clear();
        link_.queue.clear();
        SetUp();
        WriteFile(war3_ + name, QByteArray("the user's ") + name);
        const QMap<QString, QByteArray> before = FolderFiles(war3_);

        StartGame(1, false);
        EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(launcher_.launches.size(), 1u);
        EXPECT_EQ(FolderFiles(war3_).value(QLatin1String(name)), before.value(QLatin1String(name)));
        EXPECT_EQ(FolderFiles(war3_).value(QStringLiteral("War3.exe")), "client War3.exe");

        Catalog().GameList.Write(1)->runState = 0;
        RestoreGameFiles(1);
        EXPECT_EQ(FolderFiles(war3_), before) << "the game watch gives every file back, the user's untouched";
        EXPECT_FALSE(QFile::exists(SwapJournal::UserFile()));
    }
}

TEST_P(GameStartOnEveryRoad, TheConfiguredProgramIsFoundInAnyLetterCase) { ConfiguredProgramInAnyLetterCase(); }

// 32767 game entries, none for the game: the lookup of the configured
// program ends (a 16-bit counter would wrap and never reach it).
TEST_F(GameStartTest, AGameCountOf32767EndsTheWatchsRestoreAndTheStart) {
    QByteArray games;
    for (int i = 1; i <= 32767; ++i)
        games += "<g" + QByteArray::number(i) + " id=\"7\" exe=\"Other.exe\" gamepath=\"\"/>";
    WriteFile(program_ + QStringLiteral("/userconfig.xml"),
          "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<root><Ver v=\"2\"/><Ser s=\"0\"/><Game n=\"32767\">" + games +
              "</Game><User n=\"0\" list=\"\"/></root>");
    UserConfig() = {};
    InitCfg(2);
    ASSERT_EQ(UserConfig().GameCfgCount(), 32767);
    RunBounded(
        [this] {
            RestoreGameFiles(1);
            StartGame(1, false);
            EXPECT_EQ(settingsOpened_, 1);
            EXPECT_TRUE(launcher_.launches.empty());
            EXPECT_EQ(FolderFiles(war3_), before_);
        },
        30);
}

TEST_F(GameStartTest, RefusalsLeaveWar3sFolderUntouched) {
    const QString running = QStringLiteral("魔兽争霸III已经运行！请关闭魔兽争霸III再点【启动游戏】按钮开始游戏。");
    const struct {
        const char* name;
        std::function<void(GameStartTest&)> arrange;
        QStringList boxes;
        int settings;
        bool registryWritten;
    } cases[] = {
        {"War3 runs",
         [](GameStartTest& t) {
             const QString proc = t.dir_.filePath(QStringLiteral("proc/5"));
             QDir().mkpath(proc);
             WriteFile(proc + QStringLiteral("/stat"), "5 (war3.exe) S 1");
             WriteFile(proc + QStringLiteral("/cmdline"), QByteArray("war3.exe\0", 9));
             SetProcessFolder(t.dir_.filePath(QStringLiteral("proc")));
         },
         {running}, 0, false},
        {"link down", [](GameStartTest& t) { t.linkState_ = 6; }, {QStringLiteral("与服务器断开连接，请重新登陆平台")}, 0, false},
        {"no record", [](GameStartTest&) { UserConfig().GameCfgList.clear(); }, {}, 1, true},
        {"empty path", [](GameStartTest&) { UserConfig().GameCfgList.Write(1)->gamepath.clear(); }, {}, 1, true},
        {"path missing",
         [](GameStartTest&) { UserConfig().GameCfgList.Write(1)->gamepath += QStringLiteral(".gone"); },
         {QStringLiteral("游戏路径无效，请重新设置！")}, 0, true},
        {"other letter case in the catalogue", [](GameStartTest&) { Catalog().GameList.Write(1)->ex = QStringLiteral("war3.exe"); }, {}, 0, false},
    };
    for (const auto& c : cases) {
        TearDown();
        boxes_.clear();
        desktop_.processes.clear();
        linkState_ = 7;
        settingsOpened_ = 0;
        registry_ = platform::MemoryRegistry();
        SetUp();
        c.arrange(*this);
        StartGame(1, false);
        EXPECT_EQ(boxes_, c.boxes) << c.name;
        EXPECT_EQ(settingsOpened_, c.settings) << c.name;
        EXPECT_EQ(registry_.KeyExists(kWar3MiscKey), c.registryWritten) << c.name;
        EXPECT_TRUE(launcher_.launches.empty()) << c.name;
        EXPECT_TRUE(link_.queue.empty()) << c.name;
        EXPECT_EQ(Catalog().GameList.at(1)->runState, 0) << c.name;
        EXPECT_EQ(FolderFiles(war3_), before_) << c.name;
    }
}

// The account's view of War3's folder when it may not write there, as a
// folder without write permission is to any account but root.
class ReadOnlyFolder final : public platform::AccountAccess {
public:
    explicit ReadOnlyFolder(QString folder) : folder_(QDir::cleanPath(folder)) {}
    bool MayWriteIn(const QString& folder) const override {
        return QDir::cleanPath(folder) != folder_ && platform::AccountAccess::MayWriteIn(folder);
    }

private:
    QString folder_;
};

// Runs `undo` when the last copy goes: a seam a row of a table puts in place
// for its start.
using Arranged = std::shared_ptr<void>;
Arranged Until(std::function<void()> undo) { return Arranged(nullptr, [undo](void*) { undo(); }); }

// War3's own files as links to a file on another disk, and what the swap may
// not take over. A link this account made is War3's file, lent for the game:
// the link itself waits under the backup name and comes back when the game
// ends, and the file it ends at is never written. A link of another account,
// a War3 folder that may not be written, a copy missing from "war3files", a
// swap record that cannot be read, or a step the system refuses midway
// ends the start with a box naming the file and why: War3 not launched,
// War3's folder as it was, nothing recorded.
TEST_F(GameStartTest, OwnLinksAreLentAndWhatTheSwapMayNotTakeOverEndsTheStartWithABox) {
    const auto otherAccount = [](GameStartTest&) {
        // Only links of an account that is not this one count as own.
        return Arranged(std::make_shared<platform::userdata::LinkAccountForTests>(geteuid() + 1, false));
    };
    const struct Row {
        const char* what;
        const char* linked;  // the War3 file made a link to a file elsewhere; none: nullptr
        std::function<Arranged(GameStartTest&)> arrange;
        QStringList box;  // what the one box says; empty: no box, War3 launched
    } rows[] = {
        {"War3.exe an own link", "War3.exe", nullptr, {}},
        {"Storm.dll an own link", "Storm.dll", nullptr, {}},
        {"Game.dll an own link", "Game.dll", nullptr, {}},
        {"War3Patch.mpq an own link", "War3Patch.mpq", nullptr, {}},
        {"War3.exe another account's link", "War3.exe", otherAccount, {QStringLiteral("War3.exe”"), QStringLiteral("其他账户")}},
        {"Storm.dll another account's link", "Storm.dll", otherAccount, {QStringLiteral("Storm.dll”"), QStringLiteral("其他账户")}},
        {"War3Patch.mpq another account's link", "War3Patch.mpq", otherAccount,
         {QStringLiteral("War3Patch.mpq”"), QStringLiteral("其他账户")}},
        {"a War3 folder that may not be written", nullptr,
         [](GameStartTest& t) {
             platform::SetThisAccount(std::make_shared<ReadOnlyFolder>(t.war3_));
             // Without root the folder's own permissions refuse the changes too.
             QFile::setPermissions(t.war3_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             return Until([&t] {
                 QFile::setPermissions(t.war3_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                 platform::SetThisAccount(nullptr);
             });
         },
         {QStringLiteral("“") + QDir::cleanPath(war3_), QStringLiteral("War3文件夹不可写入")}},
        {"a copy missing from war3files", nullptr,
         [](GameStartTest& t) {
             QFile::remove(t.program_ + QStringLiteral("/war3files/Game.dll"));
             return Arranged();
         },
         {QStringLiteral("文件丢失，无法启动游戏")}},
        {"a swap record that cannot be read", nullptr,
         [](GameStartTest& t) {
             // The user data folder on a disk that is not mounted: a link to nothing.
             const QString data = t.dir_.filePath(QStringLiteral("data"));
             QFile::link(t.dir_.filePath(QStringLiteral("unmounted")), data);
             platform::SetUserDataFolder(data + QStringLiteral("/korvath"));
             return Arranged();
         },
         {QStringLiteral("记录文件暂时无法读取"), QStringLiteral("war3swap.json（文件或文件夹不存在）")}},
        {"a step refused midway", nullptr,
         [](GameStartTest&) {
             // War3.exe and Storm.dll are swapped by then.
             platform::RenameCalls calls;
             calls.renameNoReplace = [](const char* from, const char* to) {
                 if (QByteArray(to).endsWith("/Game.dll.bak")) return EACCES;
                 return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
             };
             platform::SetRenameCalls(calls);
             return Until([] { platform::SetRenameCalls({}); });
         },
         {QStringLiteral("Game.dll”"), QStringLiteral("没有访问权限")}},
    };
    const QString elsewhere = dir_.filePath(QStringLiteral("other disk/"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        // War3's folder as a user has it, each row: the links of the row before go.
        ASSERT_TRUE(QDir(war3_).removeRecursively() && QDir(elsewhere).removeRecursively());
        boxes_.clear();
        launcher_.launches.clear();
        link_.queue.clear();
        SetUp();
        if (row.linked) {
            const QString name = QLatin1String(row.linked);
            WriteFile(elsewhere + name, "linked " + name.toUtf8());
            ASSERT_TRUE(QFile::remove(war3_ + name));
            ASSERT_TRUE(QFile::link(elsewhere + name, war3_ + name));
        }
        const QMap<QString, QByteArray> targets = FolderFiles(elsewhere);
        const QMap<QString, QByteArray> before = FolderFiles(war3_);
        const QMap<QString, QString> links = FolderLinks(war3_);
        {
            const Arranged arranged = row.arrange ? row.arrange(*this) : Arranged();
            StartGame(1, false);
        }
        EXPECT_EQ(FolderFiles(elsewhere), targets) << "the file a link ends at is never written";
        if (!row.box.isEmpty()) {
            EXPECT_EQ(boxes_.size(), 1) << boxes_.join(QLatin1Char('\n')).toStdString();
            for (const QString& words : row.box) {
                EXPECT_TRUE(boxes_.join(QLatin1Char('\n')).contains(words)) << words.toStdString();
            }
            EXPECT_TRUE(launcher_.launches.empty());
            EXPECT_TRUE(link_.queue.empty());
            EXPECT_EQ(Catalog().GameList.at(1)->runState, 0);
            EXPECT_EQ(FolderFiles(war3_), before);
            EXPECT_EQ(FolderLinks(war3_), links);
            EXPECT_FALSE(QFile::exists(SwapJournal::UserFile())) << "nothing recorded";
            continue;
        }
        EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(launcher_.launches.size(), 1u);
        const QString name = QLatin1String(row.linked);
        EXPECT_EQ(FolderLinks(war3_), (QMap<QString, QString>{{name + QStringLiteral(".bak"), links.value(name)}}))
            << "the link waits under its backup name";
        const QMap<QString, QByteArray> files = FolderFiles(program_ + QStringLiteral("/war3files"));
        if (files.contains(name)) {
            EXPECT_EQ(FolderFiles(war3_).value(name), files.value(name));
        }
        RestoreGameFiles(1);
        EXPECT_EQ(FolderLinks(war3_), links);
        EXPECT_EQ(FolderFiles(war3_), before);
        EXPECT_EQ(FolderFiles(elsewhere), targets);
    }
}

// A record the system refuses to write (its disk read-only, which the
// rename of the record's save meets): the start ends with a box that says
// the error of the call that failed, War3's folder as it was.
TEST_F(GameStartTest, ARecordThatCannotBeWrittenIsSaidWithTheSystemsReason) {
    RunBounded(
        [this] {
            ASSERT_TRUE(test::RefuseRenames()) << "the system refused the seccomp filter";
            StartGame(1, false);
            // The folder's own record is written first.
            EXPECT_EQ(boxes_.join(QLatin1Char('\n')).toStdString(),
                      QStringLiteral("无法记录对War3文件夹的改动，游戏没有启动：\n“%1korvath-swap.json”：磁盘是只读的")
                          .arg(war3_)
                          .toStdString());
            EXPECT_TRUE(launcher_.launches.empty());
            EXPECT_EQ(FolderFiles(war3_), before_);
        },
        60);
}

// War3's folder away (its disk not there) while the client's files wait in
// it: the path check says the folder is missing instead of opening the game
// path settings without a word, and passes once the folder is back.
TEST_F(GameStartTest, AStartWithItsFolderAwaySaysSo) {
    StartGame(1, false);
    ASSERT_EQ(launcher_.launches.size(), 1u);
    Catalog().GameList.Write(1)->runState = 0;
    const QString folder = QDir::cleanPath(war3_);
    const QString away = dir_.filePath(QStringLiteral("away"));
    ASSERT_TRUE(QDir().rename(folder, away));
    boxes_.clear();
    EXPECT_FALSE(CheckGamePath(1));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_.front().contains(QStringLiteral("War3文件夹“%1”现在不可用").arg(war3_))) << boxes_.front().toStdString();
    EXPECT_EQ(settingsOpened_, 0);
    ASSERT_TRUE(QDir().rename(away, folder));
    EXPECT_TRUE(CheckGamePath(1));
    RestoreGameFiles(1);
    EXPECT_EQ(FolderFiles(war3_), before_);
    // With nothing waiting, a path without its file opens the settings.
    ASSERT_TRUE(QDir().rename(folder, away));
    boxes_.clear();
    EXPECT_FALSE(CheckGamePath(1));
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_EQ(settingsOpened_, 1);
    ASSERT_TRUE(QDir().rename(away, folder));
}

// What a War3 folder holds: every file's bytes, and its links as links.
struct Held {
    QMap<QString, QByteArray> files;
    QMap<QString, QString> links;
    bool operator==(const Held&) const = default;
};
Held HeldIn(const QString& folder) { return {FolderFiles(folder), FolderLinks(folder)}; }
void PrintTo(const Held& held, std::ostream* out) {
    for (auto file = held.files.cbegin(); file != held.files.cend(); ++file)
        *out << "\n  " << file.key().toStdString() << ": " << file.value().toStdString();
    for (auto link = held.links.cbegin(); link != held.links.cend(); ++link)
        *out << "\n  " << link.key().toStdString() << " -> " << link.value().toStdString();
}

// Copies every file of `from` into a new folder `to` as a backup tool
// does: bytes, links as links, and modification times.
void CopyKeepingTimes(const QString& from, const QString& to) {
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink()) {
            const QString text = test::FolderLinks(from).value(entry.fileName());
            ASSERT_EQ(symlink(QFile::encodeName(text).constData(), QFile::encodeName(target).constData()), 0);
            continue;
        }
        ASSERT_TRUE(QFile::copy(entry.filePath(), target)) << entry.filePath().toStdString();
        struct stat info {};
        ASSERT_EQ(lstat(QFile::encodeName(entry.filePath()).constData(), &info), 0);
        const timespec times[2] = {info.st_atim, info.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0), 0);
    }
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A process in the test's process folder: `program` its first argument.
void PlaceProcess(const QString& processes, int pid, const QString& program) {
    const QString folder = processes + QStringLiteral("/%1").arg(pid);
    WriteFile(folder + QStringLiteral("/stat"), QByteArray::number(pid) + " (War3.exe) S 1");
    WriteFile(folder + QStringLiteral("/cmdline"), QFile::encodeName(program) + '\0');
}

// One thing that happens to War3's folder, or to the record, after a game,
// and what the restore then says (nothing where empty) while it waits.
struct Happening {
    const char* what;
    std::function<void(GameStartTest&)> act{};
    QStringList words{};
    std::function<void(GameStartTest&)> check{};  // after the restore; none: nothing more
};

// The War3 start and the game's end whatever happened to War3's folder, its
// disk or the swap's record, as a user meets it: a start that cannot be
// made says why (and starts once that is mended); a restore that cannot be
// made now says why once and keeps the record byte for byte, again and
// again; and in every case War3's folder comes back byte for byte, links as
// links, with no word more than the row's.
TEST_F(GameStartTest, War3sFolderComesBackWhateverHappenedToItsDiskOrItsRecord) {
    const QString away = dir_.filePath(QStringLiteral("War3 disk elsewhere"));
    const QString moved = dir_.filePath(QStringLiteral("Warcraft III-0/"));
    const QString otherUser = dir_.filePath(QStringLiteral("other user data"));
    const QString homeDisk = dir_.filePath(QStringLiteral("home disk"));
    const QString homeAway = dir_.filePath(QStringLiteral("home disk away"));
    const QString package = dir_.filePath(QStringLiteral("package/Game.dll"));
    const QString folder = QDir::cleanPath(war3_);
    // War3's program files hold the client's bytes, and the user keeps
    // backups of his own.
    const auto platformsVersion = [&](GameStartTest& t) {
        for (const char* name : {"War3.exe", "Storm.dll", "Game.dll"})
            WriteFile(t.war3_ + name, FileBytes(t.program_ + QStringLiteral("/war3files/") + QLatin1String(name)));
        for (const char* name : {"War3.exe.bak", "War3Patch.mpq.bak", "Game.dll.bak"})
            WriteFile(t.war3_ + name, QByteArray("the user's ") + name);
        t.before_ = FolderFiles(t.war3_);
    };
    // A log-in: the start's restore and the game watch's first look change
    // nothing that is not the client's.
    const auto loggedIn = [](GameStartTest& t) {
        const Held at = HeldIn(t.war3_);
        EXPECT_TRUE(War3Folder::RestoreRecorded());
        RestoreGameFiles(1);
        EXPECT_EQ(HeldIn(t.war3_), at) << "the log-in changes nothing";
    };
    const auto played = [](GameStartTest& t) {
        const size_t launches = t.launcher_.launches.size();
        StartGame(1, false);
        ASSERT_EQ(t.launcher_.launches.size(), launches + 1) << t.boxes_.join(QLatin1Char('\n')).toStdString();
        Catalog().GameList.Write(1)->runState = 0;
    };
    // The user data folder on a disk of its own, reached through a link.
    const auto homeOnADisk = [&](GameStartTest&) {
        ASSERT_TRUE(QDir().mkpath(homeDisk) && QFile::link(homeDisk, dir_.filePath(QStringLiteral("home"))));
        platform::SetUserDataFolder(dir_.filePath(QStringLiteral("home")));
    };
    const auto packagedGameDll = [&](GameStartTest& t) {
        WriteFile(package, "packaged client Game.dll");
        const QString copy = t.program_ + QStringLiteral("/war3files/Game.dll");
        ASSERT_TRUE(QFile::remove(copy) && QFile::link(package, copy));
    };
    // What another account's client leaves in War3's folder, or plants
    // there: a record naming War3.exe as a file the client added, with the
    // size and digest War3's own has, made by a process `maker` of account
    // `uid` that cannot be seen.
    const auto plantRecord = [&](GameStartTest& t, uid_t uid) {
        const QByteArray own = FileBytes(t.war3_ + QStringLiteral("War3.exe"));
        WriteFile(t.war3_ + QStringLiteral("korvath-swap.json"),
                  "{\"swap\":\"0123456789abcdef\",\"maker\":{\"uid\":" + QByteArray::number(uid) +
                      ",\"pid\":4243,\"start\":1,\"boot\":\"\",\"record\":\"/home/b/war3swap.json\"},"
                      "\"changes\":[{\"kind\":\"added\",\"working\":\"War3.exe\",\"size\":" +
                      QByteArray::number(own.size()) + ",\"digest\":\"" + QCryptographicHash::hash(own, kWar3Digest).toHex() +
                      "\"}]}");
    };
    // War3's folder open to every account, as a user shares it for maps.
    const auto everyoneWrites = [](GameStartTest& t) {
        ASSERT_EQ(chmod(QFile::encodeName(QDir::cleanPath(t.war3_)).constData(), 01777), 0);
    };
    const QStringList anotherAccounts{
        QStringLiteral("无法准备War3文件夹，游戏没有启动"),
        QStringLiteral("另一个账户的客户端替换了War3文件夹“%1”中的文件，它们将在那个客户端恢复时还原；客户端不会改动这个文件夹。").arg(folder)};
    // The other account's client takes its record back.
    const auto takenBack = [](GameStartTest& t) {
        t.held_.reset();
        ASSERT_TRUE(QFile::remove(t.war3_ + QStringLiteral("korvath-swap.json")));
    };
    struct stat archive {};
    const auto archiveStat = [&] {
        struct stat now {};
        EXPECT_EQ(stat(QFile::encodeName(war3_ + QStringLiteral("War3Patch.mpq")).constData(), &now), 0);
        return now;
    };
    Held copied;  // a copy of War3's folder a row makes
    const QStringList unreadable{QStringLiteral("War3文件夹的改动记录文件暂时无法读取："), QStringLiteral("war3swap.json（文件或文件夹不存在）")};
    const struct Row {
        const char* what;
        std::function<void(GameStartTest&)> arrange{};   // the user's own, part of what comes back
        std::function<void(GameStartTest&)> leftOver{};  // a game before, whose swap is left
        QStringList startWords{};                         // the box of a start that cannot be made; empty: War3 starts
        std::function<void(GameStartTest&)> mend{};      // what lets it start then
        std::function<void(GameStartTest&)> running{};   // a look while War3 runs
        std::vector<Happening> waits{};
        std::function<void(GameStartTest&)> back{};
        std::function<void(GameStartTest&)> done{};      // a look once the folder is back
        QStringList backWords{};                          // the box of the restore once it is back; empty: none
        std::function<void(Held&)> kept{};                // what of the row stays in War3's folder
    } rows[] = {
        {.what = "an empty folder at its path, another War3 there, the real one back",
         .waits = {{"its disk away, the mount point empty",
                    [&](GameStartTest&) { ASSERT_TRUE(QDir().rename(folder, away) && QDir().mkpath(folder)); },
                    {QStringLiteral("War3文件夹“%1”现在不可用，客户端替换的文件将在它可用后恢复。").arg(folder)}},
                   {"another War3 at its path",
                    [&](GameStartTest&) {
                        for (const char* name : {"War3.exe", "Game.dll", "War3Patch.mpq", "msvcr80.dll"})
                            WriteFile(war3_ + name, QByteArray("another disk's ") + name);
                    },
                    {},
                    [&](GameStartTest&) {
                        EXPECT_EQ(FolderFiles(war3_).value(QStringLiteral("msvcr80.dll")), "another disk's msvcr80.dll");
                        EXPECT_EQ(FolderFiles(war3_).size(), 4) << "nothing of the other disk changed";
                    }}},
         .back = [&](GameStartTest&) { ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().rename(away, folder)); }},
        // A swap of this account's made from another user data folder, whose
        // client does not run again: War3's folder keeps nothing of the
        // client's once it is undone, and that folder's record has forgotten
        // it before its client starts.
        {.what = "another user data folder's record",
         .leftOver = [&](GameStartTest& t) {
             platform::SetUserDataFolder(otherUser);
             played(t);
             platform::SetUserDataFolder(t.dir_.filePath(QStringLiteral("user")));
         },
         .done = [&](GameStartTest& t) {
             EXPECT_FALSE(QFile::exists(t.war3_ + QStringLiteral("korvath-swap.json"))) << "nothing of the client's stays";
             EXPECT_FALSE(QFile::exists(otherUser + QStringLiteral("/war3swap.json")));
             EXPECT_TRUE(War3Folder::RestoreRecorded(otherUser + QStringLiteral("/war3swap.json")));
         }},
        // Another account's swap record in a folder everyone may write, with
        // the sticky bit, that this account owns: a file of another account
        // (a real one as root, else through the account seam), or one naming
        // another account as its maker. It names War3.exe as a file the client
        // added, with the very size and digest of War3's own, and a maker that
        // cannot be seen: neither the log-in nor the start acts on it, the
        // start says so, and once that account's client has taken its record
        // back the game starts.
        {.what = "another account's record file in a sticky folder everyone may write",
         .arrange = everyoneWrites,
         .leftOver = [&](GameStartTest& t) {
             const uid_t other = geteuid() == 0 ? 65534 : geteuid();
             plantRecord(t, other);
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(QFile::encodeName(t.war3_ + QStringLiteral("korvath-swap.json")).constData(), other, other), 0);
             } else {
                 t.held_ = std::make_shared<platform::userdata::LinkAccountForTests>(geteuid() + 1, false);
             }
             loggedIn(t);
         },
         .startWords = anotherAccounts,
         .mend = takenBack},
        {.what = "a record naming another account as its maker",
         .arrange = everyoneWrites,
         .leftOver = [&](GameStartTest& t) {
             plantRecord(t, geteuid() + 1);
             loggedIn(t);
         },
         .startWords = anotherAccounts,
         .mend = takenBack},
        // Another account's game from the same folder, its process not to be
        // seen by this account (/proc mounted hidepid=2): its swap stays as it
        // is until its own client restores it.
        {.what = "another account's swap, its maker's process hidden",
         .arrange = everyoneWrites,
         .leftOver = [&](GameStartTest& t) {
             platform::SetUserDataFolder(otherUser);
             played(t);
             platform::SetUserDataFolder(t.dir_.filePath(QStringLiteral("user")));
             const QString path = t.war3_ + QStringLiteral("korvath-swap.json");
             const QByteArray record = FileBytes(path);
             const qsizetype pid = record.indexOf("\"pid\": ");
             ASSERT_GE(pid, 0);
             const qsizetype end = record.indexOf(',', pid);
             WriteFile(path, record.left(pid) + "\"pid\": 4244" + record.mid(end));
             t.held_ = std::make_shared<platform::userdata::LinkAccountForTests>(geteuid() + 1, false);
             loggedIn(t);
         },
         .startWords = anotherAccounts,
         .mend = [&](GameStartTest& t) {
             t.held_.reset();
             EXPECT_TRUE(War3Folder::RestoreRecorded(otherUser + QStringLiteral("/war3swap.json"))) << "its own client restores it";
         }},
        {.what = "a reset record",
         // The folder's own record names the run-time file that swap added:
         // it goes with the rest.
         .leftOver = [&](GameStartTest& t) {
             played(t);
             ASSERT_TRUE(QFile::remove(SwapJournal::UserFile()));
         }},
        {.what = "a folder moved under a new name",
         .leftOver = [&](GameStartTest& t) {
             ASSERT_TRUE(QDir().rename(folder, QDir::cleanPath(moved)));
             UserConfig().GameCfgList.Write(1)->gamepath = moved + QStringLiteral("War3.exe");
             played(t);
             ASSERT_TRUE(QDir().rename(QDir::cleanPath(moved), folder));
             UserConfig().GameCfgList.Write(1)->gamepath = t.war3_ + QStringLiteral("War3.exe");
         }},
        {.what = "a record whose disk is away at the game's end",
         .arrange = homeOnADisk,
         .waits = {{"the user data folder's disk away",
                    [&](GameStartTest&) { ASSERT_TRUE(QDir().rename(homeDisk, homeAway)); },
                    unreadable}},
         .back = [&](GameStartTest&) { ASSERT_TRUE(QDir().rename(homeAway, homeDisk)); }},
        {.what = "a record whose disk is away at the start",
         .arrange = homeOnADisk,
         .leftOver = [&](GameStartTest& t) {
             played(t);
             ASSERT_TRUE(QDir().rename(homeDisk, homeAway));
         },
         .startWords = QStringList{QStringLiteral("无法准备War3文件夹，游戏没有启动")} + unreadable,
         .mend = [&](GameStartTest&) { ASSERT_TRUE(QDir().rename(homeAway, homeDisk)); }},
        {.what = "a folder that may not be written at the game's end",
         .waits = {{"War3's folder read-only",
                    [&](GameStartTest& t) {
                        // As root, whom no mode refuses, through the account's view.
                        platform::SetThisAccount(std::make_shared<ReadOnlyFolder>(t.war3_));
                        QFile::setPermissions(t.war3_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                    },
                    {QStringLiteral("War3文件夹“%1”现在无法写入（没有访问权限），客户端替换的文件将在可以写入后恢复。").arg(folder)}}},
         .back = [&](GameStartTest& t) {
             QFile::setPermissions(t.war3_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
             platform::SetThisAccount(nullptr);
         }},
        {.what = "an own link in war3files",
         .arrange = packagedGameDll,
         .running = [&](GameStartTest&) { EXPECT_EQ(FileBytes(war3_ + QStringLiteral("Game.dll")), "packaged client Game.dll"); }},
        {.what = "another account's link in war3files",
         .arrange = [&](GameStartTest& t) {
             packagedGameDll(t);
             t.held_ = std::make_shared<platform::userdata::LinkAccountForTests>(geteuid() + 1, false);
         },
         .startWords = {QStringLiteral("无法准备War3文件夹，游戏没有启动"), QStringLiteral("war3files/Game.dll”：这是其他账户建立的符号链接")},
         .mend = [](GameStartTest& t) { t.held_.reset(); }},
        {.what = "the shared archive",
         .arrange = [&](GameStartTest& t) {
             ASSERT_TRUE(QFile::setPermissions(t.war3_, QFileDevice::Permissions(0x7777)));
             const QByteArray path = QFile::encodeName(t.war3_ + QStringLiteral("War3Patch.mpq"));
             ASSERT_EQ(chmod(path.constData(), 0666), 0);
             // As root: another account's archive.
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(path.constData(), 65534, 65534), 0);
             }
             archive = archiveStat();
         },
         .done = [&](GameStartTest&) {
             const struct stat now = archiveStat();
             EXPECT_EQ(now.st_ino, archive.st_ino) << "War3's own archive, never written";
             EXPECT_EQ(now.st_uid, archive.st_uid);
             EXPECT_EQ(now.st_gid, archive.st_gid);
             EXPECT_EQ(now.st_mode, archive.st_mode);
         }},
        {.what = "an archive this account may not move (a shared folder's sticky bit)",
         .arrange = [](GameStartTest& t) {
             platform::RenameCalls calls;
             calls.renameNoReplace = [](const char* from, const char* to) {
                 if (QByteArray(from).endsWith("/War3Patch.mpq")) return EPERM;
                 return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
             };
             platform::SetRenameCalls(calls);
             t.held_ = Until([] { platform::SetRenameCalls({}); });
         },
         .startWords = {QStringLiteral("无法准备War3文件夹，游戏没有启动"), QStringLiteral("War3Patch.mpq”：没有访问权限")},
         .mend = [](GameStartTest& t) { t.held_.reset(); }},
        {.what = "the user's own backups",
         .arrange = [](GameStartTest& t) {
             for (const char* name : {"War3.exe.bak", "Game.dll.bak", "War3Patch.mpq.bak"})
                 WriteFile(t.war3_ + name, QByteArray("the user's ") + name);
         }},
        {.what = "a War3 another account runs from another folder",
         .arrange = [&](GameStartTest& t) {
             PlaceProcess(t.dir_.filePath(QStringLiteral("noproc")), 77, t.dir_.filePath(QStringLiteral("Frozen Throne/War3.exe")));
         }},
        {.what = "a War3 that runs from this folder",
         .arrange = [&](GameStartTest& t) { PlaceProcess(t.dir_.filePath(QStringLiteral("noproc")), 78, t.war3_ + "War3.exe"); },
         .startWords = {QStringLiteral("魔兽争霸III已经运行！请关闭魔兽争霸III再点【启动游戏】按钮开始游戏。")},
         .mend = [](GameStartTest& t) { QDir(t.dir_.filePath(QStringLiteral("noproc/78"))).removeRecursively(); },
         .waits = {{"started again from the folder before the restore",
                    [](GameStartTest& t) { PlaceProcess(t.dir_.filePath(QStringLiteral("noproc")), 78, t.war3_ + "War3.exe"); },
                    {}}},
         .back = [](GameStartTest& t) { QDir(t.dir_.filePath(QStringLiteral("noproc/78"))).removeRecursively(); }},
        // War3's own files may hold the very bytes of the client's copies (a
        // War3 at the platform's version, as the sample one is): only the
        // record the swap leaves in the folder says a swap is the client's.
        {.what = "a War3 at the platform's version with the user's War3.exe.bak and War3Patch.mpq.bak, at log-in and after a game",
         .arrange = platformsVersion,
         .leftOver = loggedIn,
         .done = loggedIn},
        {.what = "a War3 at the platform's version with the user's Game.dll.bak and a lost record",
         .arrange = platformsVersion,
         .leftOver = [&](GameStartTest& t) {
             played(t);
             ASSERT_TRUE(QFile::remove(SwapJournal::UserFile()));
             // The game watch's first look finds the swap by the folder's
             // own record, its maker gone: the folder comes back.
             RestoreGameFiles(1);
             EXPECT_EQ(FolderFiles(t.war3_), t.before_) << "put back at the log-in";
         }},
        {.what = "a copy of the same War3 at its path, then the real one back",
         .waits = {{"a copy of War3 as it was, at its path",
                    [&](GameStartTest& t) {
                        ASSERT_TRUE(QDir().rename(folder, away));
                        for (auto file = t.before_.cbegin(); file != t.before_.cend(); ++file) WriteFile(t.war3_ + file.key(), file.value());
                    },
                    {QStringLiteral("War3文件夹“%1”现在不可用：它不是客户端替换文件时的那个文件夹").arg(folder)},
                    [&](GameStartTest& t) { EXPECT_EQ(FolderFiles(t.war3_), t.before_) << "nothing of the copy changed"; }}},
         .back = [&](GameStartTest&) { ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().rename(away, folder)); }},
        // The record in War3's folder removed after the swap (by the user
        // after the box of a damaged record, or a cleaning tool): War3's own
        // files the swap moved aside, there as the move left them, prove the
        // folder, and the account's record puts it back at once.
        {.what = "the folder's record removed after a swap",
         .back = [&](GameStartTest& t) { ASSERT_TRUE(QFile::remove(t.war3_ + QStringLiteral("korvath-swap.json"))); }},
        {.what = "the folder's record removed after a swap, then a start",
         .leftOver = [&](GameStartTest& t) {
             played(t);
             ASSERT_TRUE(QFile::remove(t.war3_ + QStringLiteral("korvath-swap.json")));
         }},
        // A copy of the swapped folder (a backup disk copied during the
        // game, its record and modification times too) at the path while
        // the real one is away is never taken for it: it is said, left as it
        // is, and the real one back is restored at once.
        {.what = "a copy of the swapped folder with its record at its path, then the real one back",
         .waits = {{"a copy of the swapped folder, its record too, at its path",
                    [&](GameStartTest& t) {
                        ASSERT_TRUE(QDir().rename(folder, away));
                        CopyKeepingTimes(away, folder);
                        copied = HeldIn(t.war3_);
                        ASSERT_TRUE(copied.files.contains(QStringLiteral("korvath-swap.json")));
                    },
                    {QStringLiteral("War3文件夹“%1”现在不可用：它不是客户端替换文件时的那个文件夹，里面是那个文件夹的文件的副本，客户端不会改动它；"
                                    "客户端替换的文件将在原来的文件夹回来后恢复。")
                         .arg(folder)},
                    [&](GameStartTest& t) { EXPECT_EQ(HeldIn(t.war3_), copied) << "nothing of the copy changed"; }}},
         .back = [&](GameStartTest&) { ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().rename(away, folder)); }},
        {.what = "a copy of the swapped folder without its record at its path, then the real one back",
         .waits = {{"a copy of the swapped folder at its path",
                    [&](GameStartTest& t) {
                        ASSERT_TRUE(QDir().rename(folder, away));
                        CopyKeepingTimes(away, folder);
                        ASSERT_TRUE(QFile::remove(t.war3_ + QStringLiteral("korvath-swap.json")));
                        copied = HeldIn(t.war3_);
                    },
                    {QStringLiteral("War3文件夹“%1”现在不可用：它不是客户端替换文件时的那个文件夹，里面是那个文件夹的文件的副本").arg(folder)},
                    [&](GameStartTest& t) { EXPECT_EQ(HeldIn(t.war3_), copied) << "nothing of the copy changed"; }}},
         .back = [&](GameStartTest&) { ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().rename(away, folder)); }},
        // War3's own updater rewrites "War3.exe" after the swap: that name
        // keeps its new file and is said by name, War3's old program stays
        // at its backup name, and every other name comes back.
        {.what = "War3.exe rewritten after the swap",
         .back = [&](GameStartTest& t) {
             WriteFile(t.war3_ + QStringLiteral("War3.exe.new"), "War3's own update of War3.exe");
             ASSERT_EQ(std::rename(QFile::encodeName(t.war3_ + QStringLiteral("War3.exe.new")).constData(),
                                   QFile::encodeName(t.war3_ + QStringLiteral("War3.exe")).constData()),
                       0);
         },
         .backWords = {QStringLiteral("War3文件夹中的“%1War3.exe”在客户端替换文件之后被改动过，客户端保留了它现在的文件，没有换回。"
                                      "War3原来的文件留在“%1War3.exe.bak”。")
                           .arg(war3_)},
         .kept = [](Held& held) {
             held.files.insert(QStringLiteral("War3.exe.bak"), held.files.value(QStringLiteral("War3.exe")));
             held.files.insert(QStringLiteral("War3.exe"), "War3's own update of War3.exe");
         }},
        // Two restorers of one swap through two paths of War3's folder (a
        // FUSE view of it, whose lock is not this one's): the second acts
        // between the first one's look and its steps, and the first takes
        // nothing it did not look at.
        {.what = "two restorers through two paths",
         .back = [&](GameStartTest& t) {
             const QString view = t.dir_.filePath(QStringLiteral("War3 view"));
             ASSERT_TRUE(QFile::link(folder, view));
             auto second = std::make_shared<bool>(true);
             War3Folder::SetStepHook([second, view] {
                 if (!std::exchange(*second, false)) return;
                 War3Folder(view + QStringLiteral("/War3.exe"), QString()).Restore();
             });
             t.held_ = Until([] { War3Folder::SetStepHook(nullptr); });
         }},
        // The folder's own record puts it back; the account's, unknown, stays
        // as it is until the next start keeps it aside whole.
        {.what = "a record cut short at the game's end",
         .waits = {{"the record cut short",
                    [&](GameStartTest&) { WriteFile(SwapJournal::UserFile(), "[{\"kind\":\"backup\",\"wor"); },
                    {QStringLiteral("War3文件夹的改动记录文件“%1”已损坏").arg(SwapJournal::UserFile())},
                    [&](GameStartTest& t) { EXPECT_EQ(FolderFiles(t.war3_), t.before_) << "put back from the folder's own record"; }}},
         .back = played},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        for (const QString& path : {war3_, program_, otherUser, homeDisk, homeAway, dir_.filePath(QStringLiteral("user")),
                                    dir_.filePath(QStringLiteral("home")), dir_.filePath(QStringLiteral("noproc")), away}) {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            if (!QFile::remove(path)) QDir(path).removeRecursively();
        }
        boxes_.clear();
        launcher_.launches.clear();
        SetUp();
        if (row.arrange) row.arrange(*this);
        if (HasFatalFailure()) return;
        const Held before = HeldIn(war3_);
        if (row.leftOver) row.leftOver(*this);
        if (HasFatalFailure()) return;
        const size_t launches = launcher_.launches.size();
        const Held found = HeldIn(war3_);
        boxes_.clear();
        // What earlier starts left waiting for the watches is forgotten: the
        // start itself must say it.
        SetRecordedFilesRestore(nullptr);
        StartGame(1, false);
        if (!row.startWords.isEmpty()) {
            ASSERT_EQ(boxes_.size(), 1) << boxes_.join(QLatin1Char('\n')).toStdString();
            for (const QString& words : row.startWords)
                EXPECT_TRUE(boxes_.front().contains(words)) << boxes_.front().toStdString() << "\nlacks " << words.toStdString();
            EXPECT_EQ(launcher_.launches.size(), launches);
            EXPECT_EQ(HeldIn(war3_), found) << "War3's folder as the start found it";
            // A start refused before War3's folder (a War3 running from it)
            // leaves nothing; one that failed there, what it could not take
            // back, for the watches to try again.
            const bool atTheFolder = !boxes_.front().startsWith(QStringLiteral("魔兽争霸III已经运行！"));
            EXPECT_EQ(GameFilesWait(), atTheFolder) << "the watches try again what a start that failed left";
            row.mend(*this);
            boxes_.clear();
            StartGame(1, false);
        }
        ASSERT_EQ(launcher_.launches.size(), launches + 1) << boxes_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
        if (row.running) row.running(*this);
        Catalog().GameList.Write(1)->runState = 0;
        for (const Happening& happening : row.waits) {
            SCOPED_TRACE(happening.what);
            happening.act(*this);
            if (HasFatalFailure()) return;
            const QByteArray record = FileBytes(SwapJournal::UserFile());
            for (int restore = 0; restore < 2; ++restore) {
                boxes_.clear();
                RestoreGameFiles(1);
                const QStringList said = restore == 0 ? happening.words : QStringList();
                EXPECT_EQ(boxes_.size(), said.isEmpty() ? 0 : 1) << boxes_.join(QLatin1Char('\n')).toStdString();
                for (const QString& words : said)
                    EXPECT_TRUE(boxes_.join(QLatin1Char('\n')).contains(words)) << words.toStdString();
                EXPECT_EQ(FileBytes(SwapJournal::UserFile()), record) << "the record waits byte for byte";
            }
            EXPECT_FALSE(War3Folder::RestoreRecorded()) << "what the watches retry waits";
            if (happening.check) happening.check(*this);
        }
        if (row.back) row.back(*this);
        if (HasFatalFailure()) return;
        boxes_.clear();
        RestoreGameFiles(1);
        EXPECT_TRUE(War3Folder::RestoreRecorded());
        EXPECT_EQ(boxes_, row.backWords);
        if (row.done) row.done(*this);
        Held expected = before;
        if (row.kept) row.kept(expected);
        EXPECT_EQ(HeldIn(war3_), expected) << "War3's folder byte for byte";
        EXPECT_FALSE(QFile::exists(SwapJournal::UserFile()));
        held_.reset();
    }
}

// The names of save copies of the records (a save's temporary) in `folder`.
QStringList SaveCopiesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.korvath-save-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// One read of a swap record failed (a disk's read error) at each read of a
// start in turn, at the swap and at the archive step: the start ends with
// one box that says it with the system's reason, War3 is not launched, War3's
// folder is byte for byte as it was (what the swap made before the archive
// step is taken back), the watches try again, and the next start goes
// through; a game ends with the folder as it was.
TEST_F(GameStartTest, ARecordThatCannotBeReadAtAnyReadOfAStartIsAFailedStart) {
    int reads = 0;
    int failAt = -1;
    bool beforeTheLaunch = false;  // the read that failed
    SwapJournal::SetReadRefusal([&](const QString&) {
        if (reads++ != failAt) return 0;
        beforeTheLaunch = launcher_.launches.empty();
        return EIO;
    });
    const Held before = HeldIn(war3_);
    const auto played = [&] {
        ASSERT_EQ(launcher_.launches.size(), 1u) << boxes_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
        Catalog().GameList.Write(1)->runState = 0;
        RestoreGameFiles(1);
        EXPECT_EQ(HeldIn(war3_), before) << "the game's end";
        EXPECT_FALSE(QFile::exists(SwapJournal::UserFile()));
    };
    int failed = 0;
    int atTheArchive = 0;
    for (failAt = 0;; ++failAt) {
        SCOPED_TRACE(failAt);
        ASSERT_LT(failAt, 200);
        reads = 0;
        boxes_.clear();
        pooled_.clear();
        launcher_.launches.clear();
        SetRecordedFilesRestore(nullptr);
        StartGame(1, false);
        const bool readFailed = reads > failAt;
        if (!launcher_.launches.empty()) {
            // What fails after the launch (noting War3's group) is no start's.
            EXPECT_FALSE(readFailed && beforeTheLaunch) << "War3 started past a record that could not be read";
            played();
            if (HasFatalFailure() || !readFailed) break;
            continue;
        }
        ASSERT_TRUE(readFailed);
        ++failed;
        if (!pooled_.empty()) ++atTheArchive;
        ASSERT_EQ(boxes_.size(), 1) << boxes_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boxes_.front().contains(QStringLiteral("游戏没有启动"))) << boxes_.front().toStdString();
        EXPECT_TRUE(boxes_.front().contains(QStringLiteral("磁盘读写错误"))) << boxes_.front().toStdString();
        EXPECT_EQ(Catalog().GameList.at(1)->runState, 0);
        EXPECT_EQ(HeldIn(war3_), before) << "nothing of War3's changed";
        EXPECT_TRUE(GameFilesWait()) << "tried again as a failed start is";
        const int at = failAt;
        failAt = -1;
        boxes_.clear();
        StartGame(1, false);
        played();
        failAt = at;
        if (HasFatalFailure()) break;
    }
    SwapJournal::SetReadRefusal(nullptr);
    EXPECT_GE(failed, 6) << "reads of both records at the swap";
    EXPECT_GE(atTheArchive, 2) << "reads at the archive step";
}

// A start killed in a save (its temporary just made and locked) after each
// change of the start in turn, every write of War3's folder's record among
// them: the client's next start (its user files, then the game watch's first
// look at War3's folder) leaves no save copy in War3's folder or the user's,
// and War3's folder byte for byte as it was.
TEST_F(GameStartTest, AStartKilledWhileARecordIsSavedLeavesNoSaveCopyAfterTheNextStart) {
    const Held before = HeldIn(war3_);
    const QString user = QFileInfo(SwapJournal::UserFile()).path();
    int leftInWar3 = 0;
    for (int step = 0;; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 200);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int steps = 0;
            War3Folder::SetStepHook([&] {
                if (steps++ == step && !test::KillAtCalls({__NR_flock})) _exit(2);
            });
            StartGame(1, false);
            _exit(launcher_.launches.size() == 1 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
        if (!SaveCopiesIn(war3_).isEmpty()) ++leftInWar3;
        // The client's next start.
        StartUserFiles();
        RestoreGameFiles(1);
        EXPECT_EQ(SaveCopiesIn(war3_), QStringList());
        EXPECT_EQ(SaveCopiesIn(user), QStringList());
        EXPECT_EQ(HeldIn(war3_), before);
        EXPECT_FALSE(QFile::exists(SwapJournal::UserFile()));
        if (!killed || HasFailure()) break;
    }
    EXPECT_GE(leftInWar3, 10) << "kills in the saves of the folder's record left their copies";
}

// War3's folder and the program folder on a user's disk in an image: an NTFS
// file system through ntfs-3g, as on a user's Windows partition, where the
// no-replace flag of a rename is refused, or an exFAT one through exfat-fuse,
// as on a USB stick, which refuses hard links too and ignores letter case: a
// War3 folder as a user has one, and the client's "war3files" as the release
// stages them, with the stand-in War3 as its "War3.exe" and a real patch
// archive.
class GameStartOnDisk : public GameStartTest {
protected:
    explicit GameStartOnDisk(platform::test::DiskImageMount::Kind kind) : disk_(kind) {}
    void SetUp() override {
        if (!disk_.Mounted()) GTEST_SKIP() << "no mount of the disk image: " << disk_.Refusal().toStdString();
        war3_ = disk_.Path() + QStringLiteral("/Warcraft III/");
        program_ = disk_.Path() + QStringLiteral("/program");
        GameStartTest::SetUp();
        ASSERT_TRUE(QDir(war3_).removeRecursively());
        ASSERT_FALSE(testkit::MakeSampleWar3Folder(war3_).isEmpty());
        const QDir staged(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("/war3files"));
        const QDir files(program_ + QStringLiteral("/war3files"));
        ASSERT_TRUE(QDir(files).removeRecursively() && QDir().mkpath(files.path()));
        for (const QString& name : staged.entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(staged.filePath(name), files.filePath(name))) << name.toStdString();
        }
        ASSERT_TRUE(files.exists(QStringLiteral("War3.exe")) && files.exists(QStringLiteral("124e.mpq")))
            << "the staged war3files: " << staged.path().toStdString();
        before_ = FolderFiles(war3_);
    }

    platform::test::DiskImageMount disk_;
};

class GameStartOnNtfs : public GameStartOnDisk {
protected:
    GameStartOnNtfs() : GameStartOnDisk(platform::test::DiskImageMount::Kind::Ntfs) {}
};

class GameStartOnExfat : public GameStartOnDisk {
protected:
    GameStartOnExfat() : GameStartOnDisk(platform::test::DiskImageMount::Kind::Exfat) {}
};

TEST_F(GameStartOnNtfs, TheStandInWar3sStartSwapsAndRestoresAndAnUnusableUserConfigGoesAside) {
    const QByteArray other = "<?xml version=\"1.0\" encoding=\"gb2312\"?><root><Ver v=\"3\"/><Ser s=\"2\"/></root>";
    WriteFile(program_ + QStringLiteral("/userconfig.xml"), other);
    const UserConfigState configured = UserConfig();
    InitCfg(2);
    EXPECT_EQ(UserConfig().ServerLineIdx, 0) << "the other version's server line is not used";
    const QStringList aside = QDir(program_).entryList({QStringLiteral("userconfig.xml.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(FolderFiles(program_).value(aside.front()), other);
    EXPECT_NE(FolderFiles(program_).value(QStringLiteral("userconfig.xml")), other) << "a new one began";
    UserConfig() = configured;

    StartGame(1, false);
    ASSERT_EQ(launcher_.launches.size(), 1u);
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
    const QMap<QString, QByteArray> swapped = FolderFiles(war3_);
    const QMap<QString, QByteArray> files = FolderFiles(program_ + QStringLiteral("/war3files"));
    for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "msvcm80.dll", "msvcp80.dll", "msvcr80.dll",
                             "Microsoft.VC80.CRT.manifest"}) {
        EXPECT_EQ(swapped.value(QLatin1String(name)), files.value(QLatin1String(name))) << name;
    }
    for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "War3Patch.mpq"}) {
        EXPECT_EQ(swapped.value(QLatin1String(name) + QStringLiteral(".bak")), before_.value(QLatin1String(name))) << name;
    }
    EXPECT_NE(swapped.value(QStringLiteral("War3Patch.mpq")), before_.value(QStringLiteral("War3Patch.mpq"))) << "patched";

    RestoreGameFiles(1);
    EXPECT_EQ(FolderFiles(war3_), before_) << "War3's folder byte for byte as it was";
}

// War3's files in the letter case a user's folder may have, and files of the
// user's that differ from the swap's temporaries only in letter case: the
// start swaps in the client's copies under War3's own names, and the game's
// end gives every file back its own name and bytes, the look-alikes untouched.
TEST_F(GameStartOnExfat, AStartAndItsEndKeepEveryNameAsTheDiskStoresIt) {
    for (const auto& [from, to] : {std::pair{"Storm.dll", "STORM.DLL"}, {"Game.dll", "game.dll"}, {"War3Patch.mpq", "war3patch.mpq"}}) {
        ASSERT_EQ(std::rename(QFile::encodeName(war3_ + QLatin1String(from)).constData(),
                              QFile::encodeName(war3_ + QLatin1String(to)).constData()),
                  0);
    }
    for (const char* name : {"War3.exe.KORVATH-TMP", "game.DLL.korvath-TMP", "MSVCR80.DLL.Korvath-Tmp",
                             "WAR3PATCH.MPQ.BAK.korvath-tmp"}) {
        WriteFile(war3_ + name, QByteArray("the user's ") + name);
    }
    before_ = FolderFiles(war3_);
    ASSERT_TRUE(before_.contains(QStringLiteral("STORM.DLL")) && !before_.contains(QStringLiteral("Storm.dll")));

    StartGame(1, false);
    ASSERT_EQ(launcher_.launches.size(), 1u);
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
    const QMap<QString, QByteArray> swapped = FolderFiles(war3_);
    const QMap<QString, QByteArray> files = FolderFiles(program_ + QStringLiteral("/war3files"));
    EXPECT_EQ(swapped.value(QStringLiteral("War3.exe")), files.value(QStringLiteral("War3.exe")));
    EXPECT_EQ(swapped.value(QStringLiteral("STORM.DLL")), files.value(QStringLiteral("Storm.dll")));
    EXPECT_EQ(swapped.value(QStringLiteral("game.dll")), files.value(QStringLiteral("Game.dll")));
    EXPECT_EQ(swapped.value(QStringLiteral("msvcr80.dll")), files.value(QStringLiteral("msvcr80.dll")));
    EXPECT_EQ(swapped.value(QStringLiteral("Storm.dll.bak")), before_.value(QStringLiteral("STORM.DLL")));
    EXPECT_EQ(swapped.value(QStringLiteral("Game.dll.bak")), before_.value(QStringLiteral("game.dll")));
    EXPECT_EQ(swapped.value(QStringLiteral("War3Patch.mpq.bak")), before_.value(QStringLiteral("war3patch.mpq")));
    EXPECT_NE(swapped.value(QStringLiteral("war3patch.mpq")), before_.value(QStringLiteral("war3patch.mpq"))) << "patched";
    for (const char* name : {"War3.exe.KORVATH-TMP", "game.DLL.korvath-TMP", "MSVCR80.DLL.Korvath-Tmp",
                             "WAR3PATCH.MPQ.BAK.korvath-tmp"}) {
        EXPECT_EQ(swapped.value(QLatin1String(name)), before_.value(QLatin1String(name))) << name;
    }

    RestoreGameFiles(1);
    EXPECT_EQ(FolderFiles(war3_), before_) << "every name as it was stored, byte for byte";
}

// A War3 folder on exFAT through exfat-fuse that stores its program as
// "war3.exe", configured as "War3.exe" (among the other cases): the kernel
// still answers "War3.exe" for War3's own file a moment after the swap has
// renamed it, so the swap reads the folder itself.
TEST_F(GameStartOnExfat, TheConfiguredProgramIsFoundInAnyLetterCase) { ConfiguredProgramInAnyLetterCase(); }

}  // namespace
}  // namespace korvath
