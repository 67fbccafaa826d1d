#include "StartupFixture.h"
#include "client/catalog/GameTable.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/start/NotedWar3.h"
#include "client/game/start/War3Folder.h"
#include "client/net/NetState.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/ClientTitles.h"
#include "client/shellmain/ProgramEnd.h"
#include "client/support/ErrorLog.h"
#include "client/app/Main.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/frmLogin.h"
#include "client/social/keywordsapi/KeyWords.h"
#include "client/support/fileDownload.h"
#include "client/social/warteamapi/WarTeamDirectory.h"
#include "client/video/videostateapi/RecUDPMsg.h"
#include "client/video/videostateapi/VideoState.h"
#include "platform/process/ProcessList.h"
#include "platform/paths/RegularFile.h"
#include "platform/process/ProgramStart.h"
#include "platform/single/WindowChannel.h"
#include "platform/text/Gbk.h"
#include "platform/userdata/LinkRule.h"
#include "platform/userdata/SocketAccount.h"
#include "testkit/net/EventWait.h"
#include "testkit/war3/War3Scope.h"
#include "testkit/web/WebHost.h"
#include "tests/platform/paths/OddObjects.h"
#include "tests/platform/single/OtherAccount.h"
#include "tests/platform/userdata/ScopedVariable.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHttpServerResponder>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QLocalServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gmock/gmock.h>

#include <cctype>
#include <functional>
#include <iterator>
#include <optional>
#include <csignal>
#include <cstdint>
#include <string>
#include <tuple>
#include <unistd.h>

#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvath::test {
namespace {

using StartupTest = StartupFixture;

TEST_F(StartupTest, AnyCommandLineButLaunchStartsTheUpdaterOnceAndEnds) {
    WriteFile(QStringLiteral("launch"), "stand-in");
    for (const QStringList& arguments : {QStringList{}, QStringList{"Launch"}, QStringList{"launch", "x"}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        launches_.clear();
        ends_ = 0;
        Main(arguments);
        EXPECT_EQ(launches_, QStringList{Path(QStringLiteral("launch"))});
        EXPECT_EQ(ends_, 1);
        EXPECT_TRUE(boxes_.isEmpty());
        EXPECT_EQ(LoginWindow(), nullptr);
    }
}

TEST_F(StartupTest, WithoutTheUpdaterOneBoxThenTheEndAndNothingElse) {
    QFile::remove(Path(QStringLiteral("ver.ini")));
    const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    Main({});
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("launch.exe丢失，请重新下载文件!"));
    EXPECT_EQ(boxes_[0].title, QStringLiteral("Korvath对战平台"));
    EXPECT_EQ(boxes_[0].icon, SystemBoxIcon::Information);
    EXPECT_EQ(ends_, 0);
    CloseBox(0);
    EXPECT_EQ(ends_, 1);
    EXPECT_TRUE(launches_.isEmpty());
    // No file read or made, no link, no window channel.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(Net().GameNet, nullptr);
    EXPECT_EQ(Catalog().GameNum(), 0);
    EXPECT_FALSE(platform::BringWindowToFront(ClientWindowTitle, 200));
}

TEST_F(StartupTest, QtsOwnFileDialogSpeaksChinese) {
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "Qt's Chinese translations are not installed in " << translations.toStdString();
    Main({QStringLiteral("launch")});
    ASSERT_NE(LoginWindow(), nullptr);
    // The dialog behind the settings' browse button, as Qt draws it.
    QFileDialog dialog(nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    const auto* fileType = dialog.findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(lookIn && fileType && buttons);
    EXPECT_EQ(lookIn->text(), QStringLiteral("查找范围："));
    EXPECT_EQ(fileType->text(), QStringLiteral("文件类型："));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("打开(&O)"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

TEST_F(StartupTest, ASecondStartRaisesTheRunningLoginWindowAndEndsBeforeItsFiles) {
    Main({QStringLiteral("launch")});
    frmLogin* first = LoginWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), ClientWindowTitle);
    first->hide();
    QFile::remove(Path(QStringLiteral("ver.ini")));
    Main({QStringLiteral("launch")});
    EXPECT_EQ(ends_, 1);
    EXPECT_TRUE(boxes_.isEmpty()) << BoxTexts().join(QLatin1Char(10)).toStdString();  // "ver.ini" was not looked for
    EXPECT_EQ(LoginWindow(), first);
    EXPECT_TRUE(testkit::WaitUntil([&] { return first->isVisible(); }));
}

TEST_F(StartupTest, ASecondStartWhoseClientDoesNotAnswerSaysSoThenEnds) {
    QLocalServer silent;  // a running client whose window thread hangs
    ASSERT_TRUE(silent.listen(platform::WindowChannelPath(ClientWindowTitle)));
    Main({QStringLiteral("launch")});
    EXPECT_EQ(LoginWindow(), nullptr);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Korvath对战平台已经在运行，但没有响应。请先结束它，再重新启动。"));
    EXPECT_EQ(ends_, 0);
    CloseBox(0);
    EXPECT_EQ(ends_, 1);
}

// Something of this account's own that is no socket holds the channel's name
// in its private folder (here a folder): a second start could not find this
// client, so it says why on screen and in the log, and ends with a code that
// tells whoever started it.
TEST_F(StartupTest, AWindowChannelThatCannotListenIsToldOnScreenAndInTheLogAndTheEndIsNotZero) {
    const QString held = platform::WindowChannelPath(ClientWindowTitle);
    ASSERT_TRUE(QDir().mkpath(held));
    QStringList log;
    SetLogSink([&log](const QString& line) { log << line; });
    Main({QStringLiteral("launch")});
    SetLogSink(nullptr);
    QDir(held).removeRecursively();
    EXPECT_EQ(LoginWindow(), nullptr);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].text.startsWith(QStringLiteral("Korvath对战平台无法启动：无法建立窗口通道。\n\"") + held + QLatin1Char('"')))
        << boxes_[0].text.toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("Main  Mod_Main:  the window channel cannot listen: \"") + held).size(), 1)
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ends_, 0);
    CloseBox(0);
    EXPECT_EQ(ends_, 1);
    EXPECT_NE(EndProgramCode(), 0);
}

// Another account's socket or file at a name the window channel would have
// (for real as root): at the channel's very name in this account's folder,
// or in the place of its folder in the temporary folder, where the channel
// goes when the user data folder has no room for it. The client starts all
// the same, without the channel, and its log says what held the name.
class ChannelOfAnotherAccountTest : public StartupFixture, public ::testing::WithParamInterface<int> {};

enum class Held { AnsweringAtItsName, FileInItsPlace, AnsweringInItsFolder, SilentInItsFolder };

TEST_P(ChannelOfAnotherAccountTest, NeverKeepsTheClientFromStartingAndIsSaid) {
    const Held held = static_cast<Held>(GetParam());
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const platform::test::ScopedVariable temporary("TMPDIR", QFile::encodeName(shared.path()).toStdString());
    const platform::test::ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    using platform::test::OtherAccount;
    OtherAccount other(held == Held::AnsweringAtItsName ? OtherAccount::Seen::ByPeer : OtherAccount::Seen::ByOwner, shared.path());
    QString words;
    if (held == Held::AnsweringAtItsName) {
        const QString path = platform::WindowChannelPath(ClientWindowTitle);
        ASSERT_TRUE(other.Listen(path, true, true));
        words = QStringLiteral("a program of another account (uid %1) listens at \"%2\"").arg(other.Uid()).arg(path);
    } else {
        WriteFile(QStringLiteral("user/sockets"), "not a folder");
        const QString folder = shared.filePath(QStringLiteral("korvath-%1").arg(platform::userdata::ThisSocketAccount().Id()));
        if (held == Held::FileInItsPlace) {
            ASSERT_TRUE(other.MakeFile(folder));
        } else {
            ASSERT_TRUE(other.MakeFolder(folder));
            ASSERT_TRUE(other.Listen(folder + QLatin1Char('/') + platform::WindowChannelName(ClientWindowTitle),
                                     held == Held::AnsweringInItsFolder));
        }
        words = QStringLiteral("\"%1\" is %2 of another account's (uid %3)")
                    .arg(folder, held == Held::FileInItsPlace ? QStringLiteral("a file") : QStringLiteral("a folder"))
                    .arg(other.Uid());
    }
    QStringList log;
    SetLogSink([&log](const QString& line) { log << line; });
    Main({QStringLiteral("launch")});
    SetLogSink(nullptr);
    EXPECT_NE(LoginWindow(), nullptr);
    EXPECT_TRUE(boxes_.isEmpty()) << BoxTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ends_, 0);
    const QStringList said = log.filter(QStringLiteral("Main  Mod_Main:  the window channel cannot listen: "));
    ASSERT_EQ(said.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_THAT(said[0].toStdString(), ::testing::HasSubstr(words.toStdString()));
    EXPECT_TRUE(said[0].endsWith(QStringLiteral("; starting without it, so a second start will not find this client")));
}

INSTANTIATE_TEST_SUITE_P(Held, ChannelOfAnotherAccountTest,
                         ::testing::Values(static_cast<int>(Held::AnsweringAtItsName), static_cast<int>(Held::FileInItsPlace),
                                           static_cast<int>(Held::AnsweringInItsFolder),
                                           static_cast<int>(Held::SilentInItsFolder)));

TEST_F(StartupTest, WithoutTheVersionFileTheBoxEndsTheProgramAndNothingLoads) {
    QFile::remove(Path(QStringLiteral("ver.ini")));
    Main({QStringLiteral("launch")});
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("本地版本文件缺失！"));
    EXPECT_EQ(boxes_[0].title, QStringLiteral("Korvath"));
    EXPECT_EQ(boxes_[0].icon, SystemBoxIcon::None);
    CloseBox(0);
    EXPECT_EQ(ends_, 1);
    ASSERT_NE(LoginWindow(), nullptr);
    EXPECT_FALSE(LoginWindow()->isVisible());
    EXPECT_EQ(Catalog().GameNum(), 0);
    EXPECT_EQ(Net().GameNet, nullptr);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("userconfig.xml"))));
    EXPECT_FALSE(IsRecUDPMsgRunning());
}

// The version file is read as the updater reads it: what holds its name and
// is no regular file this account may read (another account's link, which
// is never followed; a pipe, a folder or a link to nothing; a file over the
// bound of a small file, sparse so that it claims what it does not hold) is
// no missing file. One box says what holds the name, in the words the
// updater uses, and the start goes on without a version; the log says why.
// A file at the bound, or behind the account's own link, gives its version.
class VersionFileTest : public StartupFixture, public ::testing::WithParamInterface<int> {};

struct VersionFileCase {
    const char* name;
    std::function<void(const QString& path, const QString& elsewhere)> plant;
    bool others;
    const char* words;  // none: the version is read
};

const QByteArray kVersionText = "[ver]\r\nver=1.0.2.6\r\n";

void SparseVersionFile(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(kVersionText), kVersionText.size());
    ASSERT_TRUE(file.resize(size));
}

const VersionFileCase kVersionFileCases[] = {
    {"another account's link to a version file",
     [](const QString& path, const QString& elsewhere) { ASSERT_TRUE(QFile::link(elsewhere, path)); }, true,
     "另一个帐户建立的符号链接"},
    {"a pipe", [](const QString& path, const QString&) { platform::test::PlantOdd(path, platform::test::Odd::Pipe); },
     false, "不是普通文件"},
    {"a folder", [](const QString& path, const QString&) { platform::test::PlantOdd(path, platform::test::Odd::Folder); },
     false, "不是普通文件"},
    {"the account's own link to nothing",
     [](const QString& path, const QString&) { platform::test::PlantOdd(path, platform::test::Odd::DanglingLink); }, false,
     "指向不存在位置的符号链接"},
    {"a file one byte over the bound",
     [](const QString& path, const QString&) { SparseVersionFile(path, platform::kMostSmallFileBytes + 1); }, false,
     "文件太大"},
    {"a file at the bound", [](const QString& path, const QString&) { SparseVersionFile(path, platform::kMostSmallFileBytes); },
     false, nullptr},
    {"the account's own link to a version file",
     [](const QString& path, const QString& elsewhere) { ASSERT_TRUE(QFile::link(elsewhere, path)); }, false, nullptr},
};

TEST_P(VersionFileTest, WhatHoldsTheNameIsSaidAndTheStartGoesOn) {
    const VersionFileCase& c = kVersionFileCases[GetParam()];
    SCOPED_TRACE(c.name);
    const QString path = Path(QStringLiteral("ver.ini"));
    const QString elsewhere = Path(QStringLiteral("elsewhere.ini"));
    WriteFile(QStringLiteral("elsewhere.ini"), "[ver]\r\nver=9.9.9.9\r\n");
    ASSERT_TRUE(QFile::remove(path));
    c.plant(path, elsewhere);
    std::optional<platform::userdata::LinkAccountForTests> other;
    if (c.others) other.emplace(geteuid() + 1000, false);
    QStringList log;
    SetLogSink([&log](const QString& line) { log << line; });
    Main({QStringLiteral("launch")});
    SetLogSink(nullptr);
    ASSERT_NE(LoginWindow(), nullptr);
    EXPECT_TRUE(LoginWindow()->isVisible());
    EXPECT_EQ(ends_, 0);
    if (!c.words) {
        EXPECT_TRUE(boxes_.isEmpty()) << BoxTexts().join(QLatin1Char('\n')).toStdString();
        const QString version = c.others || QFileInfo(path).isSymLink() ? QStringLiteral("9.9.9.9") : QStringLiteral("1.0.2.6");
        EXPECT_EQ(ShellMain().ClientVer, version);
        EXPECT_EQ(LoginWindow()->lblVer->text(), QStringLiteral("v ") + version);
        return;
    }
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text,
              QStringLiteral("无法读取本地版本文件：ver.ini（%1），请到官网下载最新版本！").arg(QString::fromUtf8(c.words)));
    EXPECT_EQ(boxes_[0].title, QStringLiteral("Korvath"));
    EXPECT_EQ(boxes_[0].icon, SystemBoxIcon::Information);
    EXPECT_TRUE(ShellMain().ClientVer.isEmpty());
    EXPECT_EQ(log.filter(QStringLiteral("Form_Load  frmLogin:  \"%1\" cannot be read (").arg(path)).size(), 1)
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadFile(QStringLiteral("elsewhere.ini")), "[ver]\r\nver=9.9.9.9\r\n");
    CloseBox(0);
    EXPECT_EQ(ends_, 0);
}

std::string VersionFileCaseName(const ::testing::TestParamInfo<int>& info) {
    std::string name = kVersionFileCases[info.param].name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(VersionFile, VersionFileTest,
                         ::testing::Range(0, static_cast<int>(std::size(kVersionFileCases))), VersionFileCaseName);

TEST_F(StartupTest, TheStartResetsTheModuleDataAndShowsTheVersion) {
    WriteFile(QStringLiteral("files/a.ini"), platform::ToGbk(QStringLiteral("[keyWords]\r\nkw=坏话|x|\r\n")));
    WarTeamInfo directoryEntry;
    directoryEntry.TeamId = 7;
    directoryEntry.TeamName = QStringLiteral("t");
    WarTeamDirectory().OtherWarTeam.Grow(1);
    WarTeamDirectory().OtherWarTeam.Put(1, directoryEntry);
    Video().RoomVoiceOn = true;
    Video().VoiceHeadState = 255;
    GameStart().flgKeyChanged = true;
    GameStart().LastMatchQueueTime = 99;
    ShellMain().IsQuit = true;
    QFile::copy(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("/libDunmere.so"), Path(QStringLiteral("libDunmere.so")));

    Main({QStringLiteral("launch")});
    ASSERT_NE(LoginWindow(), nullptr);
    EXPECT_TRUE(LoginWindow()->isVisible());
    EXPECT_EQ(LoginWindow()->lblVer->text(), QStringLiteral("v 1.0.2.6"));
    EXPECT_EQ(ShellMain().ClientVer, QStringLiteral("1.0.2.6"));
    EXPECT_EQ(WarTeamDirectory().OtherWarTeam.count(), 0);
    EXPECT_FALSE(Video().RoomVoiceOn);
    EXPECT_EQ(Video().VoiceHeadState, 0);
    EXPECT_FALSE(GameStart().flgKeyChanged);
    EXPECT_EQ(GameStart().LastMatchQueueTime, 0);
    EXPECT_FALSE(ShellMain().IsQuit);
    EXPECT_EQ(KeyWords().KeyWordList, (QStringList{"坏话", "x", ""}));
    EXPECT_EQ(KeyWords().KeyWordMasks, (QStringList{"**", "*", ""}));
    EXPECT_GT(Catalog().GameNum(), 0);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("userconfig.xml"))));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("files"))).isDir());
    EXPECT_EQ(ShellMain().PwdPlaceholder.size(), 6);
    // With the UDP library in the folder the video link's receive is ready:
    // woken by its ready handle, it receives what waits; once the program is
    // quitting it stops for good and receives nothing more.
    EXPECT_TRUE(IsRecUDPMsgRunning());
    const int ready = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(ready, 0);
    const auto wake = [ready] {
        const uint64_t one = 1;
        return write(ready, &one, sizeof one) == sizeof one;
    };
    int polled = 0;
    SetUdpReceive(
        [&] {
            ++polled;
            uint64_t count = 0;
            EXPECT_EQ(read(ready, &count, sizeof count), static_cast<ssize_t>(sizeof count));
            return QByteArray();
        },
        [ready] { return ready; });
    SetVideoLinkConnected(true);
    ASSERT_TRUE(wake());
    EXPECT_TRUE(testkit::WaitUntil([&] { return polled > 0; }));
    const int before = polled;
    ShellMain().IsQuit = true;
    ASSERT_TRUE(wake());
    EXPECT_TRUE(testkit::WaitUntil([] { return !IsRecUDPMsgRunning(); }));
    EXPECT_EQ(polled, before);
    SetUdpReceive(nullptr);
    close(ready);
}

// Whatever has the name of one of the client's own files (a pipe no one
// writes, a folder, a link to nothing) holds up no start, the log's
// included: the login window comes, and the object is still there or kept
// aside whole under a dated name; nothing is written through the link. A
// start held up by a pipe ends in the test's own timeout. Where the object
// leaves the user without his settings or without a game (the account's own
// settings file, the program folder's when a link of his leads nowhere, the
// game list), one box names the file.
class OddObjectAtAFileTest : public StartupFixture,
                             public ::testing::WithParamInterface<std::tuple<const char*, platform::test::Odd>> {
protected:
    void TearDown() override {
        CloseLog();
        SetLogFileEnabled(false);
        StartupFixture::TearDown();
    }
};

TEST_P(OddObjectAtAFileTest, TheLoginWindowComesAndTheObjectIsKept) {
    const auto [name, odd] = GetParam();
    const QString path = Path(QString::fromLatin1(name));
    QFile::remove(path);  // the staged file, where there is one
    platform::test::PlantOdd(path, odd);
    Deployment().logToFile = true;
    Main({QStringLiteral("launch")});
    ASSERT_NE(LoginWindow(), nullptr);
    EXPECT_TRUE(LoginWindow()->isVisible());
    const bool told = QLatin1String(name) == QLatin1String("gamelist.xml") ||
                      QLatin1String(name) == QLatin1String("user/userconfig.xml") ||
                      (QLatin1String(name) == QLatin1String("userconfig.xml") && odd == platform::test::Odd::DanglingLink);
    // A link to nothing at the War3 swap record may lead to a record on a
    // disk that is away: the record is unknown, and said so, not taken as empty.
    const bool recordUnknown =
        QLatin1String(name) == QLatin1String("user/war3swap.json") && odd == platform::test::Odd::DanglingLink;
    // A pipe or a folder at its name is no whole record: what it held is not
    // known, and the user hears that it is damaged.
    const bool recordDamaged = QLatin1String(name) == QLatin1String("user/war3swap.json") && !recordUnknown;
    ASSERT_EQ(BoxTexts().size(), told || recordUnknown || recordDamaged ? 1 : 0)
        << BoxTexts().join(QLatin1Char('\n')).toStdString();
    if (told) {
        EXPECT_TRUE(BoxTexts().front().endsWith(QLatin1Char('\n') + QDir::toNativeSeparators(path)))
            << BoxTexts().front().toStdString();
    }
    if (recordDamaged) {
        EXPECT_TRUE(BoxTexts().front().startsWith(QStringLiteral("War3文件夹的改动记录文件“%1”已损坏").arg(path)))
            << BoxTexts().front().toStdString();
    }
    if (recordUnknown) {
        EXPECT_TRUE(BoxTexts().front().startsWith(QStringLiteral("War3文件夹的改动记录文件暂时无法读取：") + path))
            << BoxTexts().front().toStdString();
    }
    EXPECT_TRUE(platform::test::OddKept(path, odd));
    const QString log = Path(QStringLiteral("user/") + QLatin1String(kLogFileName));
    if (path != log) {
        EXPECT_TRUE(QFileInfo(log).isFile()) << "the log is on";
    }
}

std::string OddCaseName(const ::testing::TestParamInfo<OddObjectAtAFileTest::ParamType>& info) {
    std::string name = std::get<0>(info.param);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    static const char* const kOdd[] = {"pipe", "folder", "link"};
    return name + "_" + kOdd[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(ClientFiles, OddObjectAtAFileTest,
                         ::testing::Combine(::testing::Values("userconfig.xml", "gamelist.xml", "user/userconfig.xml",
                                                              "user/war3swap.json", "user/registry.json",
                                                              "user/registry.json.lock",
                                                              "user/korvath.log"),
                                            ::testing::ValuesIn(platform::test::kEveryOdd)),
                         OddCaseName);

// Counts the ends (completed or failed) of the login window's advertisement
// download; at each, what it leaves in "files\ad.xml" is final.
void CountAdDownloadEnds(int& ends) {
    QObject::connect(LoginWindow()->fileDownload1, &fileDownload::DataArrive,
                     [&ends](qint16 state, const QString& tag, qint32, const QString&, const QByteArray&) {
                         if (tag == QLatin1String("ADS") && state > 10) ++ends;
                     });
}

// The advertisement list of the web host replaces "files\ad.xml" only when
// it arrives whole with a 2xx status.
TEST_F(StartupTest, TheAdvertisementListReplacesTheFileOnlyOnSuccess) {
    testkit::WebHost web;
    ASSERT_TRUE(web.Listen());
    Deployment().webHost = QStringLiteral("127.0.0.1:%1").arg(web.Port());
    const QString path = QStringLiteral("/battle/2010/xml/advertise.xml");
    const QByteArray old = "<old/>";
    const struct {
        const char* name;
        std::function<void(QHttpServerResponder&&)> answer;
        QByteArray expected;
    } cases[] = {
        {"200", [](QHttpServerResponder&& r) { r.write(QByteArray("<ads/>"), "text/xml"); }, "<ads/>"},
        {"404", [](QHttpServerResponder&& r) { r.write(QHttpServerResponder::StatusCode::NotFound); }, old},
        {"500", [](QHttpServerResponder&& r) { r.write(QHttpServerResponder::StatusCode::InternalServerError); }, old},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(QStringLiteral("files/ad.xml"), old);
        const int before = web.Hits(path);
        web.SetPage(path, [&](const QHttpServerRequest&, QHttpServerResponder&& responder) { c.answer(std::move(responder)); });
        Main({QStringLiteral("launch")});
        int ends = 0;
        CountAdDownloadEnds(ends);
        ASSERT_TRUE(testkit::WaitUntil([&] { return ends == 1; }));
        EXPECT_EQ(ReadFile(QStringLiteral("files/ad.xml")), c.expected);
        EXPECT_EQ(web.Hits(path), before + 1);
        ReleaseStartup();
    }
}

TEST_F(StartupTest, ADroppedAdvertisementReplyLeavesTheFile) {
    QTcpServer dropper;
    ASSERT_TRUE(dropper.listen(QHostAddress::LocalHost));
    int requests = 0;
    QObject::connect(&dropper, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = dropper.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            ++requests;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<ads>");
            socket->flush();
            socket->abort();
        });
    });
    Deployment().webHost = QStringLiteral("127.0.0.1:%1").arg(dropper.serverPort());
    WriteFile(QStringLiteral("files/ad.xml"), "<old/>");
    Main({QStringLiteral("launch")});
    int ends = 0;
    CountAdDownloadEnds(ends);
    ASSERT_TRUE(testkit::WaitUntil([&] { return ends == 1; }));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(ReadFile(QStringLiteral("files/ad.xml")), QByteArray("<old/>"));
}

// A client killed during a game that War3 runs through a loader (none of its
// processes named "War3.exe") is started again, with real processes: the
// loader has ended and the game runs on in the group the swap's record
// notes. The start leaves War3's folder swapped and follows that group; the
// login window's watch puts the folder back once the group has ended.
TEST_F(StartupTest, AClientStartedAgainAfterAKillKeepsWar3sFolderUntilTheGameItStartedEnds) {
    const QString war3 = Path(QStringLiteral("Warcraft III/"));
    for (const char* name : {"War3.exe", "Storm.dll", "Game.dll"}) {
        WriteFile(QStringLiteral("Warcraft III/") + QLatin1String(name), QByteArray("own ") + name);
        WriteFile(QStringLiteral("war3files/") + QLatin1String(name), QByteArray("client ") + name);
    }
    const auto files = [&war3] {
        QStringList names = QDir(war3).entryList(QDir::Files);
        names.sort();
        return names;
    };
    const QStringList own = files();
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("user"))));
    War3Folder(war3 + QStringLiteral("War3.exe"), Path(QStringLiteral("war3files/"))).Swap({});
    const QStringList swapped = files();
    ASSERT_NE(swapped, own);
    const pid_t loader = platform::StartProgram("/bin/sh", {"-c", "sleep 600 & sleep 1"}, std::string(),
                                                platform::ChildEnvironment());
    ASSERT_GT(loader, 0);
    // The game's group ends with the test, and the scope below, whatever happens in it.
    struct Game {
        pid_t group;
        bool running = true;
        void End() {
            if (running) kill(-group, SIGKILL);
            running = false;
        }
        ~Game() {
            End();
            platform::SetProcessScope(nullptr);
        }
    } game{loader};
    NoteStartedWar3(1, loader);
    ASSERT_TRUE(testkit::WaitUntil([loader] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(loader)); }, 30000))
        << "waited for the loader to end";
    // Another test's War3 on the machine decides nothing here.
    testkit::SeeOnlyTheWar3sUnder(Path(QString()));
    GameStart() = {};

    Main({QStringLiteral("launch")});
    EXPECT_EQ(files(), swapped);
    EXPECT_EQ(GameStart().startedWar3.group, loader);
    game.End();
    EXPECT_TRUE(testkit::WaitUntil([&] { return files() == own; }, 60000)) << "waited for the watch to put the folder back";
}

}  // namespace
}  // namespace korvath::test
