// The quick start as a new user meets it: `korvath-platform` in its own
// process with its default sample world (on free ports), and the client
// against it. The first stretch runs the client's start routine `Main` in
// this process and drives it through its windows, as every stretch does; the
// second runs the programs themselves: `launch` starting `Korvath` on an X
// screen of the test's own, driven through it as a user drives it, to the
// quick exit's exit code and the next start.
#include "QuickStartScreen.h"
#include "VideoRoadFixture.h"
#include "client/ui/WindowRegistry.h"

#include "client/app/Main.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/cls_room.h"
#include "client/game/GameFileRestore.h"
#include "client/game/actionbar/frmEnterWar.h"
#include "client/game/hostteam/HostTeamPanel.h"
#include "client/game/maps/MapDownWindow.h"
#include "client/game/start/GetUsefulPath.h"
#include "client/game/start/War3Folder.h"
#include "client/game/team/Team.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/lobby/SlotPanel.h"
#include "client/social/widgets/frmFace.h"
#include "client/lobby/frmNowChat.h"
#include "client/lobby/frmRoomPlayer.h"
#include "client/shell/ExitDialogWindow.h"
#include "client/shell/frmMenu.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/LogOut.h"
#include "client/shellmain/PageFrame.h"
#include "client/shellmain/ProgramEnd.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/RoomLeave.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatForms.h"
#include "client/social/FriendRoster.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/social/widgets/frmChat.h"
#include "client/social/widgets/frmFriend.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"
#include "client/video/VideoList.h"
#include "client/video/frmVideoRoom.h"
#include "platform/process/ProcessList.h"
#include "testkit/platform/SampleWorld.h"
#include "testkit/war3/SampleWar3Folder.h"
#include "testkit/war3/StandInGameModule.h"
#include "testkit/web/SampleMaps.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvath::road {
namespace {

constexpr int16_t kPopulationRoom = 11;
constexpr int16_t kRoomOfHosts = 10;
constexpr int kFollowItem = 5;    // "好友追踪"

void RightClickRow(ucListWidget& list, int row) {
    const QPointF at(20, list.List().RowHeight() * row + list.List().RowHeight() / 2);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, list.mapToGlobal(at), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&list, &event);
    }
}

int RowOf(const ucList& rows, const QString& key) {
    for (int r = 0; r < rows.ListCount(); ++r)
        if (rows.ListItem(r)->Key == key) return r;
    return -1;
}

// Another program's War3 on the machine: a copy of `sleep` named War3.exe in
// a folder of its own, running until it goes.
class ForeignWar3 {
public:
    explicit ForeignWar3(const TestBound& bound) : bound_(bound) {}
    ForeignWar3(const ForeignWar3&) = delete;
    ForeignWar3& operator=(const ForeignWar3&) = delete;
    ~ForeignWar3() {
        process_.kill();
        process_.waitForFinished(bound_.RemainingInTearDownMs());
    }

    bool Start() {
        const QString exe = folder_.filePath(QStringLiteral("War3.exe"));
        if (!folder_.isValid() || !QFile::copy(QStringLiteral("/bin/sleep"), exe)) return false;
        process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process_.start(exe, {QStringLiteral("600")});
        return process_.waitForStarted(bound_.RemainingMs());
    }

private:
    const TestBound& bound_;
    QTemporaryDir folder_;
    QProcess process_;
};

class QuickStartRoad : public VideoRoadFixture {
protected:
    void SetUp() override {
        VideoRoadFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartPlatform()) << "korvath-platform names its ports\n" << platformLog_.toStdString();
        Deployment().webHost = QStringLiteral("127.0.0.1:%1").arg(ports_.value("web"));
        Deployment().gamePort = ports_.value("game");
        Deployment().chatPort = ports_.value("chat");
        Deployment().roomPort = ports_.value("room");
        Deployment().videoPort = ports_.value("video");
    }
    void TearDown() override {
        for (qint64 pid : clients_) {
            kill(static_cast<pid_t>(pid), SIGKILL);
            EXPECT_TRUE(bound_.WaitInTearDown("the client ends after SIGKILL", [pid] { return Collected(pid); }))
                << "the client " << pid;
        }
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        TalkQueue() = {};
        ChatWindows() = {};
        FriendRoster() = {};
        VideoRoadFixture::TearDown();
        platform_.terminate();
        EXPECT_TRUE(platform_.waitForFinished(bound_.RemainingInTearDownMs())) << "korvath-platform ends after SIGTERM";
    }

    // korvath-platform as run.sh starts it, with every port free, and printing
    // vip_2's own messages too: his voice in his room shows there.
    bool StartPlatform() {
        QObject::connect(&platform_, &QProcess::readyReadStandardOutput,
                         [this] { platformLog_ += QString::fromUtf8(platform_.readAllStandardOutput()); });
        platform_.setProcessChannelMode(QProcess::MergedChannels);
        // It ends with the test's process, however that ends (a death test's
        // child exits without its tear-down).
        platform_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        QStringList arguments;
        for (const char* port : {"--game-port", "--room-port", "--chat-port", "--video-port", "--web-port", "--ping-port"})
            arguments << QLatin1String(port) << QStringLiteral("0");
        arguments << QStringLiteral("--peer-messages");
        platform_.start(QStringLiteral(KORVATH_PLATFORM_PROGRAM), arguments);
        if (!bound_.WaitOrFail("korvath-platform names its sample accounts",
                               [&] { return platformLog_.contains(QStringLiteral("sample account tester_3")); }))
            return false;
        static const QRegularExpression server(QStringLiteral("^(\\w+) server \\((?:TCP|UDP)\\) on 127\\.0\\.0\\.1:(\\d+)$"),
                                               QRegularExpression::MultilineOption);
        for (auto it = server.globalMatch(platformLog_); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            ports_.insert(m.captured(1).toStdString(), m.captured(2).toInt());
        }
        static const QRegularExpression web(QStringLiteral("service \\(HTTP\\) on http://127\\.0\\.0\\.1:(\\d+)/"));
        ports_.insert("web", web.match(platformLog_).captured(1).toInt());
        return ports_.size() == 5 && !ports_.values().contains(0);
    }
    // Whether process `pid` has ended and is collected: by this process when
    // it is a child of its own, otherwise by whoever started it.
    static bool Collected(qint64 pid) {
        const pid_t got = waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG);
        return got == static_cast<pid_t>(pid) || (got < 0 && !platform::ProcessLives(static_cast<int32_t>(pid)));
    }
    // What the started programs logged, for a failure's message, and the
    // kernel's record of how long each running client's main thread had a
    // processor and how long it waited for one: a client that a loaded
    // machine left waiting shows there.
    std::string ClientLog() const {
        std::string log = ProgramLog(QDir(program_.path()));
        for (const qint64 pid : clients_) {
            QFile record(QStringLiteral("/proc/%1/schedstat").arg(pid));
            if (!record.open(QIODevice::ReadOnly)) continue;
            const QList<QByteArray> ns = record.readAll().split(' ');
            if (ns.size() < 2) continue;
            const auto seconds = [](const QByteArray& n) {
                return QString::number(n.toDouble() / 1e9, 'f', 1).toStdString();
            };
            log += "the main thread of client " + std::to_string(pid) + " ran " + seconds(ns[0]) + " s and waited " +
                   seconds(ns[1]) + " s for a processor\n";
        }
        return log;
    }
    // Lines of the platform's log that hold all of `parts`.
    int LogLines(const QStringList& parts) const {
        int count = 0;
        for (const QString& line : platformLog_.split(QLatin1Char('\n'))) {
            bool all = true;
            for (const QString& part : parts) all = all && line.contains(part);
            count += all;
        }
        return count;
    }
    QProcessEnvironment ClientEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVATH_WEB_HOST"), QStringLiteral("127.0.0.1:%1").arg(ports_.value("web")));
        env.insert(QStringLiteral("KORVATH_LOG"), QStringLiteral("1"));
        env.insert(QStringLiteral("KORVATH_USER_DATA"), program_.filePath(QStringLiteral("user")));
        env.insert(QStringLiteral("KORVATH_SERVER_LINES"), QStringLiteral("127.0.0.1,127.0.0.1,127.0.0.1"));
        for (const char* link : {"game", "chat", "room", "video"})
            env.insert(QStringLiteral("KORVATH_%1_PORT").arg(QString::fromLatin1(link).toUpper()),
                       QString::number(ports_.value(link)));
        return env;
    }

    frmLogin* LogIn(const QString& account, const QString& password) {
        frmLogin* login = LoginWindow();
        if (!login) return nullptr;
        login->txtUserName->clear();
        login->txtPwd->clear();
        Type(login->txtUserName, account);
        Type(login->txtPwd, password);
        Enter(login->txtPwd);
        const bool in = bound_.WaitOrFail("the main window shows with a chat id", [] {
            auto* main = qobject_cast<frmMain*>(ProgramWindows().Forms.value(QLatin1String(frmMain::kFormName)).data());
            return main && main->isVisible() && ShellMain().MyInfo.chatId > 0;
        });
        return in ? login : nullptr;
    }
    static frmMain& MainWindow() {
        return *qobject_cast<frmMain*>(ProgramWindows().Forms.value(QLatin1String(frmMain::kFormName)).data());
    }
    ::testing::AssertionResult EnterRoom(int16_t room) {
        if (InRoom()) LeaveRoom();
        StartRoomEntry(1, room);
        return bound_.WaitUntil("the client enters the room",
                                [room] { return InRoom() && Catalog().CurRoomId == room; });
    }
    void EndWar3() {
        for (qint64 pid : war3Pids_) kill(static_cast<pid_t>(pid), SIGTERM);
        EXPECT_TRUE(
            bound_.WaitUntil("the client sees War3 end", [] { return Catalog().GameList.at(1)->runState == 0; }));
        GetBackGameFile(1);
    }

    QProcess platform_;
    QString platformLog_;
    QMap<std::string, int> ports_;
    QList<qint64> clients_;
};

TEST_F(QuickStartRoad, ANewUserDoesWhatThePlatformIsFor) {
    // What else runs on the machine decides nothing: the client starts its
    // War3 and sees it end while another program's runs throughout.
    ForeignWar3 foreign(bound_);
    ASSERT_TRUE(foreign.Start());
    const QString exe = testkit::MakeSampleWar3Folder(program_.filePath(QStringLiteral("games/Warcraft III")));
    Main({QStringLiteral("launch")});
    ASSERT_NE(LogIn(tester_.account, tester_.password), nullptr) << platformLog_.toStdString();
    GameCfg* war3 = UserConfig().GameCfgList.Write(1);
    ASSERT_NE(war3, nullptr);
    war3->gamepath = exe;
    EXPECT_EQ(LogLines({"game server (TCP): message 1 #", "tester_1;********"}), 1) << "the platform prints every message";

    // The population's room and its players.
    ASSERT_TRUE(EnterRoom(kPopulationRoom));
    EXPECT_EQ(Catalog().CurRoom->roomName, QStringLiteral("新手区一"));
    RoomPlayerPanel& tabs = LoadedPanel<frmRoomPlayer>().Panel();
    // As many as the room's count says, the user among them.
    ASSERT_TRUE(bound_.WaitUntil(
        "the player list holds as many as the room counts",
        [&] { return tabs.List(0).ListCount() > 1 && tabs.List(0).ListCount() == Catalog().CurRoom->playerNum; }))
        << tabs.List(0).ListCount() << " listed, " << Catalog().CurRoom->playerNum << " counted";
    // The room is alive: its hosts, other players' lines, a notice and a
    // game master's line.
    ASSERT_TRUE(bound_.WaitUntil("the room's host list fills", [] { return Hosts().HostNum > 20; })) << Hosts().HostNum;
    frmNowChat& chat = LoadedPanel<frmNowChat>();
    const QStringList others{QStringLiteral("大家好，有人开黑吗？"), QStringLiteral("系统公告：今晚八点停机维护"),
                             QStringLiteral("请文明游戏，勿刷屏")};
    ASSERT_TRUE(bound_.WaitUntil("the other players' lines, the notice and the game master's line show", [&] {
        for (const QString& line : others)
            if (!chat.RichTextBoxTalk->toPlainText().contains(line)) return false;
        return true;
    })) << chat.RichTextBoxTalk->toPlainText().toStdString();

    // A line with a face from the picker comes back through the room server
    // under the user's name.
    Type(chat.txtSpeak, QStringLiteral("大家好"));
    chat.ImageFace_Click();
    ASSERT_TRUE(chat.PictureFrame->isVisible());
    frmFace::Loaded().imgs_Click(4);
    EXPECT_EQ(chat.txtSpeak->text(), QStringLiteral("大家好\\05"));
    Enter(chat.txtSpeak);
    ASSERT_TRUE(bound_.WaitUntil("the room server takes the line", [&] { return chat.txtSpeak->text().isEmpty(); }));
    EXPECT_TRUE(chat.RichTextBoxTalk->toPlainText().contains(QStringLiteral("测试玩家一[")))
        << chat.RichTextBoxTalk->toPlainText().toStdString();
    EXPECT_EQ(LogLines({"room server (TCP): message 6 #", "大家好\\05"}), 1);

    // vip_2 is online from the start: a private line, and his answer.
    Click(MainWindow().iButTitle[1]);
    auto* friends = MainWindow().findChild<social::frmFriend*>();
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the friend list counts vip_2 online",
                                 [&] { return friends->lbNum->text() == QStringLiteral("(1/4)"); }));
    const int vipRow = RowOf(friends->UcLvFriend->List(), kVip);
    ASSERT_GE(vipRow, 0);
    DoubleClick(*friends->UcLvFriend, QPoint(40, vipRow * friends->UcLvFriend->List().RowHeight() +
                                                      friends->UcLvFriend->List().RowHeight() / 2));
    ASSERT_GE(FindChatForm(kVip), 1);
    auto* talk = dynamic_cast<frmChat*>(ChatWindows().ChatForms.at(FindChatForm(kVip))->data());
    ASSERT_NE(talk, nullptr);
    ASSERT_TRUE(talk->isVisible());
    Type(talk->RichTextBoxSpeak, QStringLiteral("在吗？"));
    QKeyEvent send(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(talk->RichTextBoxSpeak, &send);
    ASSERT_TRUE(bound_.WaitUntil("vip_2's answer shows in the chat window", [&] {
        return talk->RichTextBoxChat->toPlainText().contains(testkit::SampleWorld::kVipAnswer);
    }));
    Click(talk->imgChatBut[1]);

    // Following him: "好友追踪", the question, his room with him and his host
    // in it; he speaks there.
    RightClickRow(*friends->UcLvFriend, vipRow - friends->UcLvFriend->List().TopRow());
    QMenu* menu = LoadedMenu().FriendMenu;
    ASSERT_TRUE(menu->isVisible());
    menu->actions()[kFollowItem]->trigger();
    menu->hide();
    const QString question = QStringLiteral("您的好友 贵宾玩家二 在房间 新手区二 确定跟随好友进入房间吗？");
    ASSERT_TRUE(bound_.WaitUntil("the question to follow vip_2 shows", [&] { return ShownBox(question) != nullptr; }));
    Click(ShownBox(question)->ibtnOK);
    ASSERT_TRUE(bound_.WaitUntil("the question's OK takes the user into vip_2's room", [] {
        return InRoom() && Catalog().CurRoomId == testkit::SampleWorld::kVipRoom;
    })) << log_.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(
        bound_.WaitUntil("vip_2 shows in the room's player list", [&] { return RowOf(tabs.List(0), kVip) >= 0; }));
    // His host, which the room's host list shows unasked.
    ASSERT_TRUE(bound_.WaitUntil("the room's host list shows vip_2's host", [] {
        for (const HostRecord& host : Hosts().RoomHosts)
            if (host.hostName == testkit::SampleWorld::kVipHost) return true;
        return false;
    })) << Hosts().HostNum;
    ASSERT_TRUE(bound_.WaitUntil("the platform relays vip_2's voice (110)",
                                 [&] { return LogLines({"room server (TCP): message 110 #"}) > 0; }));

    // The room of hosts lists the population's hosts. A host of
    // the user's own, once its missing map is downloaded: two players join
    // and get ready, War3 starts.
    ASSERT_TRUE(EnterRoom(kRoomOfHosts));
    ASSERT_TRUE(bound_.WaitUntil("the room of hosts lists its 24 hosts", [] { return Hosts().HostNum == 24; }))
        << Hosts().HostNum;
    const RoomRef room = FindGameRoom(Catalog().CurGameId, Catalog().CurRoomId);
    ASSERT_TRUE(room);
    const QString folder = War3Folder::GameFolder(exe);
    testkit::SampleMaps::MakeWar3Maps(folder, room->mapname, 4096, QStringLiteral("Tidecliff_3C_8.3.w3x"), 1843200);
    // The catalogue names the quick start's web port; this platform took another.
    room->mapurl = QStringLiteral("http://127.0.0.1:%1/maps/%2").arg(ports_.value("web")).arg(room->mapname);
    frmEnterWar& bar = LoadedPanel<frmEnterWar>();
    ASSERT_TRUE(bound_.WaitUntil("the action bar shows its enter button",
                                 [&] { return bar.isVisible() && bar.Button(BarButton::Enter1).isVisible(); }));
    // The room's map is there with the wrong size: the missing map is offered
    // before the host goes up, downloaded from the platform's web host into
    // "Maps\Download", and the host goes up at the next click.
    Click(&bar.Button(BarButton::Enter1));
    ASSERT_TRUE(bound_.WaitUntil("the missing map's window shows", [] {
        return LoadedForm(MapDownWindow::kFormName) && MapDownWindow::Loaded().isVisible();
    }));
    MapDownWindow& download = MapDownWindow::Loaded();
    Click(download.imgBut[0]);
    ASSERT_TRUE(bound_.WaitUntil("the map's download ends", [&] { return download.imgBut[3]->isVisible(); }));
    EXPECT_EQ(QFile(folder + QStringLiteral("Maps/Download/") + room->mapname).size(), room->maplen);
    Click(download.imgBut[3]);
    Click(&bar.Button(BarButton::Enter1));
    ASSERT_TRUE(
        bound_.WaitUntil("the user's own host goes up", [] { return Team().TeamKind == 4 && Team().MySlot == 0; }));
    ASSERT_TRUE(bound_.WaitUntil("both players have joined and are ready", [] {
        return Team().TeamCount == 3 && Team().TeamSlots[1].state == 3 && Team().TeamSlots[2].state == 3;
    }));
    EXPECT_TRUE(HostTeam().rows[1].name.startsWith(QStringLiteral("队友阿强")));
    ASSERT_TRUE(bound_.WaitUntil("the action bar shows its start button",
                                 [&] { return bar.Button(BarButton::Start0).isVisible(); }));
    Click(&bar.Button(BarButton::Start0));
    ASSERT_TRUE(War3Started());
    EndWar3();

    // A sample video in the video room, which the stand-in War3 joins.
    ASSERT_TRUE(EnterRoom(kVideoRoom));
    frmVideoRoom& page = LoadedPage<frmVideoRoom>();
    ucList& videos = page.vList->List();
    ASSERT_TRUE(bound_.WaitUntil("the video room lists its videos", [&] { return videos.ListCount() > kRecordedRow; }));
    DoubleClick(*page.vList, QPoint(200, 26 * kRecordedRow + 13));
    ASSERT_TRUE(War3Started());
    ASSERT_TRUE(JoinTheVideo(war3_, 1));
    ASSERT_TRUE(bound_.WaitUntil("the video's game data has all arrived",
                                 [] { return VideoList().vList.at(1)->videoState == 4; }));
    EndWar3();
    LeaveRoom();

    // "切换用户" to tester_3, then "快速退出".
    Click(MainWindow().iButClose);
    auto* exit = qobject_cast<ExitDialogWindow*>(LoadedForm(ExitDialogWindow::kFormName));
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(exit->isVisible());
    Click(exit->btnChange);
    ASSERT_TRUE(bound_.WaitUntil("the login window shows and the clean-up has ended",
                                 [] { return LoginWindow()->isVisible() && !CleanUpRunning(); }));
    ASSERT_NE(LogIn(QStringLiteral("tester_3"), QStringLiteral("test3456")), nullptr);
    EXPECT_EQ(ShellMain().MyInfo.nickName, QStringLiteral("测试玩家三"));
    Click(MainWindow().iButClose);
    ASSERT_TRUE(exit->isVisible());
    Click(exit->btnExit);
    ASSERT_TRUE(bound_.WaitUntil("the program asks to end", [&] { return ends_ > 0; }));
    EXPECT_EQ(ends_, 1);
}

TEST(QuickStartWar3Folder, TheStagedSampleFolderPassesTheGamePathCheck) {
    const QString exe = QStringLiteral(KORVATH_SAMPLE_WAR3);
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
    EXPECT_EQ(GetUsefulPath(exe, QStringLiteral("War3.exe")), exe);
}

// Whether process `pid` ignores SIGPIPE, from the kernel's own record.
bool IgnoresSigpipe(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigIgn:")) continue;
        bool ok = false;
        const qulonglong ignored = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (ignored & (1ULL << (SIGPIPE - 1))) != 0;
    }
    return false;
}

TEST_F(QuickStartRoad, TheProgramsQuitThroughTheQuickExitWithCodeZeroAndStartAgain) {
    const QString staged = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
    for (const char* file : {"launch", "Korvath"}) {
        QFile::remove(program_.filePath(QLatin1String(file)));
        ASSERT_TRUE(QFile::copy(staged + QLatin1Char('/') + QLatin1String(file), program_.filePath(QLatin1String(file))));
    }
    const auto skin = [&](const char* picture) {
        return QImage(program_.filePath(QStringLiteral("skin/") + QLatin1String(picture)));
    };
    const QImage loginButton = skin("login/login_0_1.gif");
    // The main window's round top right corner cuts the close button's own:
    // the button is looked for by the rest of it.
    const QImage closeButton = skin("btn/xx11.gif").copy(0, 0, 20, 22);
    const QImage quickExit = skin("exit/quick01.gif");
    ASSERT_FALSE(loginButton.isNull() || closeButton.isNull() || quickExit.isNull());

    const QString client = QFileInfo(program_.filePath(QStringLiteral("Korvath"))).canonicalFilePath();
    const auto running = [&client] {
        QList<qint64> pids;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == client) pids << pid.toLongLong();
        return pids;
    };
    // The client outlives `launch`, which started it: this process takes it
    // over when `launch` ends, and learns its exit code.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const auto ended = [this](qint64 pid, int& status) {
        return bound_.WaitUntil("the client's process ends and is collected", [&] {
            return waitpid(static_cast<pid_t>(pid), &status, WNOHANG) == static_cast<pid_t>(pid);
        });
    };
    const QString connected = QStringLiteral("game server (TCP): a client connected");
    // `launch`, as run.sh runs it, brings the folder up to date and starts
    // `Korvath` on the test's screen (launch shows nothing there).
    QuickStartScreen screen;
    ASSERT_TRUE(screen.Start(bound_.RemainingMs())) << "the test's X screen starts\n" << screen.Log().toStdString();
    const auto startLaunch = [&](QProcess& launch) {
        const int before = LogLines({connected});
        const QList<qint64> earlier = running();
        launch.setProcessEnvironment(screen.ProgramEnvironment(ClientEnvironment()));
        // The client writes to the output it inherits from `launch`.
        launch.setStandardOutputFile(program_.filePath(QStringLiteral("output.txt")), QIODevice::Append);
        launch.setProcessChannelMode(QProcess::MergedChannels);
        launch.start(program_.filePath(QStringLiteral("launch")), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
        ASSERT_TRUE(launch.waitForStarted(bound_.RemainingMs())) << "launch starts";
        ASSERT_TRUE(bound_.WaitUntil("launch starts a client", [&] { return running() != earlier; }))
            << platformLog_.toStdString() << ClientLog();
        clients_ = running();
        // launch ends once it has started the client, which outlives it, and
        // its login window connects to the game server.
        EXPECT_TRUE(bound_.WaitUntil("launch ends once it has started the client",
                                     [&] { return launch.state() == QProcess::NotRunning; }));
        EXPECT_EQ(launch.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(launch.exitCode(), 0);
        ASSERT_TRUE(bound_.WaitUntil("the new client connects to the game server",
                                     [&] { return LogLines({connected}) > before; }))
            << platformLog_.toStdString() << ClientLog();
        ASSERT_EQ(clients_.size(), 1) << ClientLog();
    };

    QProcess launch;
    startLaunch(launch);
    if (HasFatalFailure()) return;
    const qint64 first = clients_.first();
    // Writing to its output, whose reader `launch` has gone, fails instead of
    // ending the client.
    EXPECT_TRUE(IgnoresSigpipe(first));

    // The user logs in at the login window and quits through the main
    // window's close button and "快速退出".
    const QList<QPoint> login = screen.WaitFor(loginButton, bound_.RemainingMs());
    ASSERT_FALSE(login.isEmpty()) << "the login window shows\n" << ClientLog();
    // The keys go to the window under the mouse.
    screen.Move(login.first());
    screen.Type(tester_.account);
    screen.Tab();
    screen.Type(tester_.password);
    screen.Enter();
    ASSERT_TRUE(bound_.WaitUntil("the login reaches the game server", [&] {
        return LogLines({"game server (TCP): message 1 #", "tester_1;********"}) == 1;
    })) << platformLog_.toStdString();
    // The login window goes; the main window comes with the sample
    // advertisement over it, whose close button is the login window's. The
    // exit dialog opens above the advertisement.
    ASSERT_TRUE(bound_.WaitUntil("the login window goes", [&] {
        return QuickStartScreen::Find(screen.Picture(), loginButton).isEmpty();
    })) << ClientLog();
    ASSERT_FALSE(screen.WaitFor(skin("btn/closeXX1.gif"), bound_.RemainingMs()).isEmpty())
        << "the advertisement shows\n" << ClientLog();
    const QList<QPoint> closes = screen.WaitFor(closeButton, bound_.RemainingMs());
    ASSERT_EQ(closes.size(), 1) << "the main window shows\n" << ClientLog();
    screen.Click(closes[0]);
    const QList<QPoint> quick = screen.WaitFor(quickExit, bound_.RemainingMs());
    ASSERT_FALSE(quick.isEmpty()) << "the exit dialog shows above the advertisement\n" << ClientLog();
    screen.Click(quick.first());
    int status = 0;
    ASSERT_TRUE(ended(first, status)) << "the quick exit ends the client\n" << ClientLog();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << ClientLog();
    clients_.clear();
    // The terminal the client shares with `launch` stayed quiet through the
    // start, the advertisement's web page and the quick exit with its exit
    // page: Qt's and the pages' notes went to the log, and a desktop without
    // a web browser skips the exit page without a word there.
    QFile output(program_.filePath(QStringLiteral("output.txt")));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    const QString terminal = QString::fromUtf8(output.readAll());
    static const QRegularExpression noise(
        QStringLiteral("^(qt\\.webengine|js: |QStandardPaths: |Unable to detect a web browser|Tessin \\(client\\): the link dropped)"),
        QRegularExpression::MultilineOption);
    EXPECT_FALSE(noise.match(terminal).hasMatch()) << "on the terminal:\n" << terminal.toStdString();

    // The next start shows its login window; the system's end request ends
    // it with code 0 as well.
    QProcess again;
    startLaunch(again);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(screen.WaitFor(loginButton, bound_.RemainingMs()).isEmpty())
        << "the next start shows its login window\n" << ClientLog();
    const qint64 second = clients_.first();
    kill(static_cast<pid_t>(second), SIGTERM);
    ASSERT_TRUE(ended(second, status)) << "SIGTERM ends the client\n" << ClientLog();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    clients_.clear();
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
}  // namespace korvath::road
