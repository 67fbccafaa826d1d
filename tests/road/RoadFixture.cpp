#include "RoadFixture.h"

#include "client/catalog/Advertisements.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/net/MessageCatalog.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/GameLinkLibrary.h"
#include "client/app/Main.h"
#include "client/app/ReplayLibrary.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/ProgramEnd.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "client/shellmain/WebLinkToken.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/ucListWidget.h"
#include "platform/dunmere/DunmereLibrary.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/process/ProcessList.h"
#include "testkit/war3/War3Scope.h"
#include "testkit/war3/War3StartRecord.h"
#include "WindowTestApp.h"
#include "platform/web/ScriptedWebBrowser.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QThreadPool>

#include <csignal>
#include <iostream>
#include <sys/syscall.h>
#include <utility>
#include <unistd.h>

namespace korvath::road {
namespace {

// The processes this process started itself (the client's War3s among them),
// whatever they wrote so far.
QList<qint64> ChildrenOfThisProcess() {
    QList<qint64> children;
    const QByteArray self = QByteArray::number(::getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (short name) state ppid …": the short name may hold spaces.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self) children << entry.toLongLong();
    }
    return children;
}

// A stretch that fails before it ends the War3 it started would leave that
// process running, and every later start on the machine would refuse with
// "War3 already runs"; its test process would not end either while War3
// holds its output. The stretch's own War3s end with it: those that recorded
// their start, and those the client started that did not yet (a stretch
// that gave up waiting for the start on a slow machine).
void EndWar3sOfTheStretch(const TestBound& bound) {
    QList<qint64> started = ChildrenOfThisProcess();
    for (const QJsonObject& record : testkit::ReadWar3StartRecords())
        started << record.value(QStringLiteral("pid")).toInteger();
    for (const qint64 pid : std::as_const(started)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (pid <= 0 || !commandLine.open(QIODevice::ReadOnly)) continue;
        const QByteArray program = commandLine.readAll().split('\0').value(0);
        if (!program.toLower().endsWith("war3.exe")) continue;
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        EXPECT_TRUE(bound.WaitInTearDown("War3 ends after SIGKILL",
                                         [pid] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }))
            << "War3 " << pid;
    }
}

// The outside libraries the client loaded run threads of their own, which
// would otherwise run into the process's exit handlers: a stretch ends them
// as the program's end does (the replay library, the video link) and
// unloads the game link, whose thread ends with it.
void EndClientLibraries() {
    if (Quillbay().IsLoaded()) Quillbay().KSW_Destroy();
    if (platform::Dunmere().IsLoaded()) platform::Dunmere().UDP_Close();
    Tessin().Unload();
}

QByteArray SmallFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// Whether the thread in `task` waits for a web engine process that this
// process started. For an account without root the engine starts its
// sandboxed zygote through a helper process, and a thread of the engine's,
// started without a name and so named as the program, waits for that helper
// until the engine ends with the process.
bool WaitsForAWebEngineProcess(const QString& task) {
    // "<call number> <first argument> …", the argument in hexadecimal.
    const QList<QByteArray> call = SmallFile(task + QStringLiteral("/syscall")).split(' ');
    bool ok = false;
    if (call.value(0).toLong(&ok) != SYS_wait4 || !ok) return false;
    const qint64 child = call.value(1).toLongLong(&ok, 0);
    if (!ok || child <= 0 || !ChildrenOfThisProcess().contains(child)) return false;
    const QByteArray program = SmallFile(QStringLiteral("/proc/%1/cmdline").arg(child)).split('\0').value(0);
    return program.endsWith("/QtWebEngineProcess");
}

// The threads of the process that its own code started, by id and name:
// those named as the program, as a thread started without a name of its own
// is (Qt's and the web engine's threads name themselves), but the web
// engine's wait for its sandbox helper; the replay library's, Qt's proxy
// lookup thread, which a socket that asks for a proxy starts and which runs
// until the exit handlers wait for it, and the threads of Qt's shared pool.
QStringList OwnThreads() {
    const QByteArray program = SmallFile(QStringLiteral("/proc/self/comm"));
    const QString main = QString::number(::getpid());
    QStringList own;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray thread = SmallFile(tasks.filePath(task) + QStringLiteral("/comm"));
        if (task == main) continue;
        if ((thread == program && !WaitsForAWebEngineProcess(tasks.filePath(task))) || thread.startsWith("quillbay") ||
            thread.startsWith("QLibProxy") || thread.startsWith("Thread (pooled)"))
            own << task + QLatin1Char(' ') + QString::fromLocal8Bit(thread);
    }
    return own;
}

}  // namespace

QList<QStringList> Fields(const testkit::LinkServer& server, int cmdType) {
    QList<QStringList> fields;
    for (const testkit::ServerMessage& m : server.Received())
        if (m.cmdType == cmdType) fields << m.fields;
    return fields;
}

QStringList Keys(ucList& list) {
    QStringList keys;
    for (int r = 0; r < list.ListCount(); ++r) keys << list.ListItem(r)->Key;
    return keys;
}

QByteArray FixedText(const QByteArray& text, int width) {
    QByteArray bytes = text;
    if (bytes.size() < width) bytes += '\0';
    return bytes + QByteArray(width - bytes.size(), ' ');
}

void RightClickRow(ucListWidget& list, int row) {
    const QPointF at(20, list.List().RowHeight() * row + list.List().RowHeight() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, list.mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&list, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list.mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&list, &release);
}

void Choose(QMenu* menu, int index) {
    ASSERT_TRUE(menu->isVisible()) << menu->objectName().toStdString();
    menu->actions()[index]->trigger();
    menu->hide();
}

frmMain& ArriveLoggedIn(frmLogin& login, const QString& account) {
    UserInfo& me = ShellMain().MyInfo;
    me.account = account;
    me.webPwd = QStringLiteral("0123456789abcdef0123456789abcdef");
    login.hide();
    frmMain& main = frmMain::Loaded();
    main.Display();
    if (const AdInfo* ad = AdList().First(1)) {
        const QPoint place = AdPagePlace(*ad, ProgramWindows().MainWidth, ProgramWindows().MainHeight);
        frmWeb::Display(place.x(), place.y(), ad->w, ad->h,
                        ad->hr + QStringLiteral("?k=") + getWebLinkpwd(me.account, me.webPwd), ad->hr, QString());
    }
    return main;
}

void Road::SetUp() {
    test::WindowTestApp();
    SetLogSink([this](const QString& line) { log_ << line; });
    // Web pages over the scripted browser unless a stretch installs the
    // engine (platform::InstallWebEngineBrowser, in road_tests, the one road
    // program linking it): its start costs seconds on a loaded machine.
    platform::ScriptedWebBrowser::Install();
    ASSERT_TRUE(program_.isValid());
    MakeProgramFolder();
    platform::SetProgramFolder(program_.path());
    platform::SetUserDataFolder(program_.filePath(QStringLiteral("user")));
    testkit::SeeOnlyTheWar3sUnder(program_.path());

    RegisterMessageTables(tables_);
    links_ = std::make_unique<testkit::PlatformLinks>(tables_);
    platform_ = std::make_unique<testkit::StandInPlatform>(*links_, web_);
    ASSERT_TRUE(platform_->Start(platformOptions_, report_));

    // What `launch` hands on and the stand-in's lines: deployment values.
    Deployment() = {};
    Deployment().webHost = web_.WebHostName();
    Deployment().gamePort = links_->Game().Port();
    Deployment().chatPort = links_->Chat().Port();

    SetProgramEndHook([this] { ++ends_; });
    SetSystemMessageBoxHandler([this](const SystemBox& box) { boxes_ << box.text; });
    tester_ = *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), QStringLiteral("tester_1"));
}

void Road::TearDown() {
    delete ProgramWindows().Forms.value(QLatin1String(frmMain::kFormName)).data();
    EndClientLibraries();
    // After the main window's end, so that nothing the program does goes unchecked.
    EXPECT_TRUE(log_.filter(QStringLiteral("no window answers")).isEmpty())
        << log_.filter(QStringLiteral("no window answers")).join(QLatin1Char('\n')).toStdString();
    // A failed stretch says what the program logged and which boxes it
    // showed: on a machine where it cannot be watched, that is all there is.
    if (HasFailure()) {
        std::cerr << "The program's log during the stretch:\n" << log_.join(QLatin1Char('\n')).toStdString()
                  << "\nThe boxes it showed: " << boxes_.join(QStringLiteral(" | ")).toStdString() << '\n';
    }
    platform::SetWebBrowserFactory({});
    chat_ = nullptr;
    logins_ = nullptr;
    platform_.reset();
    EndWar3sOfTheStretch(bound_);
    ReleaseStartup();
    SetSystemMessageBoxHandler(nullptr);
    SetProgramEndHook(nullptr);
    SetLogSink(nullptr);
    Deployment() = {};
    ShellMain() = {};
    ProgramWindows() = {};
    MyLogin() = {};
    // The configuration a program run loads from its own folder: a stretch
    // that kept the last one's would start with its remembered accounts, and
    // the login window would put a remembered password over the one typed.
    UserConfig() = {};
    // A stretch may end in a room; the next one starts in none.
    Catalog().CurRoomId = 0;
    Catalog().CurGameId = 0;
    Catalog().CurRoom = {};
    platform::SetUserDataFolder({});
    platform::SetProgramFolder({});
    platform::SetProcessScope(nullptr);
}

Road::~Road() {
    // After the stretch's own fixture has gone with what it ran: the process
    // ends with no thread of ours running, so that the leak check at its exit
    // stops a still process. Qt's shared pool keeps its threads until they
    // idle out or the exit handlers end them, and a thread that Qt has seen
    // end may still be exiting then: the stretch ends them itself.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(bound_.WaitInTearDown("the stretch's threads end", [] { return OwnThreads().isEmpty(); }))
        << "still running: " << OwnThreads().join(QStringLiteral(", ")).toStdString();
}

void Road::MakeProgramFolder() {
    const QString staged = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
    QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(staged).relativeFilePath(file);
        // Programs, and what a run in place may have left: a user configuration,
        // downloaded files and cached head pictures (the placeholder is staged).
        const bool cachedHead = relative.startsWith(QLatin1String("UserHeadPhoto/")) &&
                                relative != QLatin1String("UserHeadPhoto/0.gif");
        if (QFileInfo(file).isExecutable() || relative.endsWith(QLatin1String(".so")) ||
            relative == QLatin1String("userconfig.xml") || relative.startsWith(QLatin1String("files/")) || cachedHead)
            continue;
        const QString target = program_.filePath(relative);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

frmMain& Road::StartLoggedInWithRoomLine() {
    Deployment().roomPort = links_->Room().Port();
    Main({QStringLiteral("launch")});
    EXPECT_NE(LoginWindow(), nullptr);
    EXPECT_TRUE(bound_.WaitUntil("the login window links to the game server",
                                 [&] { return links_->Game().Peers().size() == 1; }));
    UserInfo& me = ShellMain().MyInfo;
    me.account = tester_.account;
    me.userId = 1001;
    me.nickName = QStringLiteral("tester_1");
    if (frmLogin* login = LoginWindow()) login->hide();
    frmMain& main = frmMain::Loaded();
    mainwindow::Display(0, 0);
    return main;
}

testkit::LinkPorts Road::Ports() const {
    return {links_->Game().Port(), links_->Room().Port(), links_->Chat().Port(), links_->Video().Port()};
}

void Road::StartClientProgram(QProcess& client,
                              const std::function<QProcessEnvironment(QProcessEnvironment)>& desktop) {
    const QString staged = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
    for (const QFileInfo& file : QDir(staged).entryInfoList({QStringLiteral("Korvath"), QStringLiteral("*.so")}, QDir::Files))
        QFile::copy(file.filePath(), program_.filePath(file.fileName()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const testkit::LinkPorts ports = Ports();
    env.insert(QStringLiteral("KORVATH_WEB_HOST"), web_.WebHostName());
    env.insert(QStringLiteral("KORVATH_GAME_PORT"), QString::number(ports.game));
    env.insert(QStringLiteral("KORVATH_ROOM_PORT"), QString::number(ports.room));
    env.insert(QStringLiteral("KORVATH_CHAT_PORT"), QString::number(ports.chat));
    env.insert(QStringLiteral("KORVATH_VIDEO_PORT"), QString::number(ports.video));
    env.insert(QStringLiteral("KORVATH_SERVER_LINES"), QStringLiteral("127.0.0.1,127.0.0.1,127.0.0.1"));
    env.insert(QStringLiteral("KORVATH_USER_DATA"), program_.filePath(QStringLiteral("user")));
    env.insert(QStringLiteral("KORVATH_LOG"), QStringLiteral("1"));
    client.setProcessEnvironment(desktop(env));
    client.setStandardOutputFile(program_.filePath(QStringLiteral("output.txt")));
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(program_.filePath(QStringLiteral("Korvath")), {QStringLiteral("launch")});
}

QList<testkit::ServerMessage> Road::ChatReceived(int cmdType) const {
    QList<testkit::ServerMessage> found;
    for (const testkit::ServerMessage& m : links_->Chat().Received())
        if (m.cmdType == cmdType) found << m;
    return found;
}

frmMsgBox* Road::ShownBox(const QString& text) {
    for (int16_t slot = 1; slot <= MsgBoxCount(); ++slot) {
        frmMsgBox* box = MsgBoxAt(slot);
        if (box && box->isVisible() && box->lblNote->text() == text) return box;
    }
    return nullptr;
}

void RoadLogin::SetUp() {
    Road::SetUp();
    platform_->AnswerAccounts();
    logins_ = platform_->Logins();
    chat_ = platform_->Chat();
}

frmLogin* RoadLogin::StartAndLogIn(const QString& account, const QString& password) {
    Main({QStringLiteral("launch")});
    frmLogin* login = LoginWindow();
    if (!login) return nullptr;
    if (const ::testing::AssertionResult linked = bound_.WaitUntil("the login window links to the game server",
                                                                   [&] { return links_->Game().Peers().size() == 1; });
        !linked) {
        ADD_FAILURE() << linked.message();
        return nullptr;
    }
    // The last user's name may be remembered: the user types over it.
    login->txtUserName->clear();
    login->txtPwd->clear();
    Type(login->txtUserName, account);
    Type(login->txtPwd, password);
    Enter(login->txtPwd);
    return login;
}

frmMain* RoadLogin::MainWindow() {
    return qobject_cast<frmMain*>(ProgramWindows().Forms.value(QLatin1String(frmMain::kFormName)).data());
}

void RoadClientProgram::TearDown() {
    if (client_.state() != QProcess::NotRunning) {
        client_.kill();
        EXPECT_TRUE(client_.waitForFinished(bound_.RemainingInTearDownMs())) << "the client ends after SIGKILL";
    }
    RoadLogin::TearDown();
}

}  // namespace korvath::road
