// The road a new user takes through the client, against the stand-in
// platform on ephemeral loopback ports: the start routine as `launch` starts
// it, the login window, the login the game server receives.
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/NetState.h"
#include "client/catalog/Advertisements.h"
#include "client/shell/WebPopup.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/Main.h"
#include "client/shellmain/ProgramEnd.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"
#include "client/shellmain/WebLinkToken.h"
#include "client/ui/widgets/iButton.h"
#include "client/shellmain/ImageControl.h"
#include "client/shellmain/frmLogin.h"
#include "client/catalog/GameTable.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/frmMain.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "platform/clock/FakeClock.h"
#include "client/ui/widgets/PlainMessageBox.h"
#include "platform/paths/ProgramPaths.h"
#include "Screenshot.h"
#include "testkit/accounts/SampleAccounts.h"
#include "testkit/login/LoginAnswers.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/PlatformLinks.h"
#include "testkit/update/UpdateService.h"
#include "testkit/web/SampleWeb.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QtEndian>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korvath {
namespace {

// The application lives behind a function-local static that the environment fills and empties. It
// exists only once SetUp has run, and resetting the pointer destroys it at a chosen moment instead
// of during static destruction.
std::unique_ptr<QApplication>& App() {
    static std::unique_ptr<QApplication> app;
    return app;
}

class AppEnvironment final : public ::testing::Environment {
public:
    // QApplication keeps a reference to argc and the argv pointers for its whole life, so all
    // three are static. Plain locals would dangle as soon as SetUp returns.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "road_tests";
        static char* argv[] = {name, nullptr};
        App() = std::make_unique<QApplication>(argc, argv);
        // The tests hide the login window before the main window shows. Without this line, closing
        // the last visible window could ask the application to quit in the middle of a test.
        App()->setQuitOnLastWindowClosed(false);
    }
    // Destroys the application after the last test but before main returns, so no Qt object is
    // left for static destructors to take down.
    void TearDown() override { App().reset(); }
};

// The initialiser does the work: it registers the environment before main runs the tests.
// GoogleTest takes ownership of the object, so nothing here may delete it.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// Text shorter than the field gets one NUL and then spaces: "tester_1" in 16 bytes is 8
// characters, a NUL and 7 spaces. Text that fills the field exactly has no NUL, and longer text is
// returned uncut, so callers must keep within the width.
QByteArray FixedText(const QByteArray& text, int width) {
    QByteArray bytes = text;
    if (bytes.size() < width) bytes += '\0';
    return bytes + QByteArray(width - bytes.size(), ' ');
}

// Each test gets a new fixture, but the settings, hooks and window state it touches belong to the
// process, so TearDown has to put them back. The members are destroyed in reverse order, which
// makes the order of their declarations matter.
class Road : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, so TearDown
    // must cope with a fixture that is only partly set up.
    void SetUp() override {
        ASSERT_TRUE(program_.isValid());
        MakeProgramFolder();
        platform::SetProgramFolder(program_.path());
        platform::SetUserDataFolder(program_.filePath(QStringLiteral("user")));

        RegisterMessageTables(tables_);
        links_ = std::make_unique<testkit::PlatformLinks>(tables_);
        // Port 0 lets the system pick a free port for each server. The real numbers are known only
        // after this call, which is why the deployment values are filled in further down.
        ASSERT_TRUE(links_->Start(testkit::LinkPorts{0, 0, 0, 0}, report_));
        ASSERT_TRUE(web_.Listen());
        ASSERT_TRUE(testkit::ServeSampleWeb(web_.Host(), QStringLiteral(KORVATH_SAMPLE_DATA "/web")));

        // What `launch` hands on and the stand-in's lines: deployment values.
        Deployment() = {};
        // These values have to be in place before a test calls Main. The room port is left at its
        // default here; the room test sets it itself.
        Deployment().webHost = web_.WebHostName();
        Deployment().gamePort = links_->Game().Port();
        Deployment().chatPort = links_->Chat().Port();

        // Both hooks capture this fixture. They only record what happened, so that tests can
        // compare the number of program ends and the box texts in order.
        SetProgramEndHook([this] { ++ends_; });
        SetSystemMessageBoxHandler([this](const SystemBox& box) { boxes_ << box.text; });
        // The result is dereferenced straight away, so the sample accounts must contain tester_1.
        tester_ = *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), QStringLiteral("tester_1"));
    }
    void TearDown() override {
        // The window goes first, while the links and settings it was running with still exist and
        // ShellMain still knows it. If no main window was loaded, the lookup gives a null pointer
        // and delete does nothing.
        delete ShellMain().Forms.value(QLatin1String(frmMain::kFormName)).data();
        // The answers were built on *links_, so they go before it; links_ itself lasts until the
        // fixture is destroyed.
        logins_.reset();
        ReleaseStartup();
        // The handler and the hook point into this fixture and must be cleared before it is gone.
        // The resets after them keep one test's login, forms and folders out of the next test.
        SetSystemMessageBoxHandler(nullptr);
        SetProgramEndHook(nullptr);
        Deployment() = {};
        ShellMain() = {};
        platform::SetUserDataFolder({});
        platform::SetProgramFolder({});
    }

    // A program folder made from the staged one, as `launch` leaves it.
    void MakeProgramFolder() {
        const QString staged = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
        QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The path relative to the staged folder keeps the subfolders in the copy and anchors
            // the filters below at its root: "files/ad.xml" is skipped, while a "files" folder
            // deeper down would be copied.
            const QString relative = QDir(staged).relativeFilePath(file);
            // Programs, and what a run in place may have left: a user configuration
            // and downloaded files.
            if (QFileInfo(file).isExecutable() || relative.endsWith(QLatin1String(".so")) ||
                relative == QLatin1String("userconfig.xml") || relative.startsWith(QLatin1String("files/")))
                continue;
            const QString target = program_.filePath(relative);
            // QFile::copy does not create folders, so the parent must exist first. mkpath also
            // succeeds when the folder is already there.
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
    }

    // Typing as the user does: one key event a character.
    static void Type(QWidget* box, const QString& text) {
        // sendEvent delivers each key directly and returns once it is handled, so the whole text
        // is in the box when Type returns. The key code can stay 0 because a line edit inserts the
        // event's text.
        box->setFocus();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    }
    static void Enter(QWidget* box) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(box, &press);
    }

    QTemporaryDir program_;
    MessageTables tables_;
    // The stream writes into this string, so the string has to be declared first and destroyed
    // last.
    QString reportText_;
    QTextStream report_{&reportText_};
    // Declared after tables_ and report_, which are handed to it, so that it is destroyed before
    // them.
    std::unique_ptr<testkit::PlatformLinks> links_;
    testkit::UpdateService web_;
    testkit::SampleAccount tester_;
    int ends_ = 0;
    QStringList boxes_;
    // Stays empty in the plain fixture, so a login there reaches the server and gets no reply from
    // LoginAnswers. RoadLogin fills it.
    std::unique_ptr<testkit::LoginAnswers> logins_;
};

// Follows a login up to the moment it is sent. No LoginAnswers is attached, so the client is still
// waiting for the reply when the final checks look at the window.
TEST_F(Road, LaunchStartsTheClientAndTheLoginReachesTheGameServer) {
    Main({QStringLiteral("launch")});
    frmLogin* login = LoginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->isVisible());
    EXPECT_EQ(login->windowTitle(), QStringLiteral(" Korvath对战平台 "));
    // Both links reach the stand-in; the advertisement list arrives.
    ASSERT_TRUE(testkit::WaitUntil([&] { return links_->Game().Peers().size() == 1; }, 5000));
    // MakeProgramFolder leaves out everything under "files/", so a non-empty ad.xml can only have
    // been written by this run.
    ASSERT_TRUE(testkit::WaitUntil(
        [&] { return QFile(program_.filePath(QStringLiteral("files/ad.xml"))).size() > 0; }, 5000));
    QFile ads(program_.filePath(QStringLiteral("files/ad.xml")));
    ASSERT_TRUE(ads.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ads.readAll().contains("http://" + web_.WebHostName().toLatin1() + "/battle/2010/ad/welcome.html"));

    Type(login->txtUserName, tester_.account);
    Type(login->txtPwd, tester_.password);
    Enter(login->txtPwd);

    ASSERT_TRUE(testkit::WaitUntil([&] { return links_->Game().Received().size() == 1; }, 5000));
    const QByteArray hash = "b670eab762c7013782d240ea562305e8";
    // The first 7 bytes and 12 zeros form a 19-byte header. The fields add 16 + 32 + 16 + 32 = 96
    // bytes, 115 in all, which is the 73 00 at offset 2, low byte first.
    const QByteArray expected = QByteArray::fromHex("FFFF7300010100") + QByteArray(12, '\0') + FixedText("tester_1", 16) +
                                hash + FixedText("000.001", 16) + hash;
    // Compares everything the peer has received, so a stray byte sent before or after the login
    // fails here too. The spaced hexadecimal form keeps a mismatch readable.
    EXPECT_EQ(links_->Game().Peers().front()->BytesReceived().toHex(' '), expected.toHex(' '));
    EXPECT_EQ(links_->Game().Received().front().fields,
              (QStringList{"tester_1", QString::fromLatin1(hash), "000.001", QString::fromLatin1(hash)}));
    // With the reply still outstanding, the tip stays up and the button stays disabled, which
    // keeps the user from sending a second login.
    EXPECT_TRUE(login->lbltip->isVisible());
    EXPECT_EQ(login->lbltip->text(), QStringLiteral("正在验证账号及密码..."));
    EXPECT_FALSE(login->imgLogin->isEnabled());
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_FALSE(reportText_.contains(QString::fromLatin1(hash)));  // the stand-in shows no hash
    EXPECT_EQ(ends_, 0);
}

TEST_F(Road, ALoginWithTheGameServerGoneReportsTheLinkAndReturnsToReady) {
    // The game server's port stays, with nothing listening on it.
    const quint16 gamePort = links_->Game().Port();
    // Assigning the new object destroys the old one and closes its listeners. The new one is never
    // started, so connections to the remembered port find no server.
    links_ = std::make_unique<testkit::PlatformLinks>(tables_);
    Deployment().gamePort = gamePort;
    Main({QStringLiteral("launch")});
    frmLogin* login = LoginWindow();
    ASSERT_NE(login, nullptr);
    Type(login->txtUserName, tester_.account);
    Type(login->txtPwd, tester_.password);
    // Enter is pressed in the name box this time; with both boxes filled it has to submit just as
    // it does from the password box.
    Enter(login->txtUserName);
    // There is no wait before this check: the lost link must already be reported by the time the
    // key event returns.
    EXPECT_EQ(boxes_, QStringList{"与服务器断开连接！"});
    EXPECT_TRUE(login->imgLogin->isEnabled());
    EXPECT_TRUE(login->lbltip->isHidden());
}

// Clicks as the user does: the left button pressed and released on the control.
void Click(QWidget* control) {
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    // For a release, the button argument names the one that went up and the buttons argument the
    // state afterwards, hence NoButton where the press has LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(control, &release);
}

// Where the login reply leaves the client: the login window hidden, the main
// window loaded and showing its main page, the first type-1 advertisement
// opened in the popup with the web-link token.
frmMain& ArriveLoggedIn(frmLogin& login, const QString& account) {
    // The account and this fixed 32-character value feed the link token built below. Tests can
    // therefore check the token's shape but should not expect the one a real login would give.
    UserInfo& me = ShellMain().MyInfo;
    me.account = account;
    me.webPwd = QStringLiteral("0123456789abcdef0123456789abcdef");
    login.hide();
    frmMain& main = frmMain::Loaded();
    main.Display();
    // First(1) gives null when no type-1 advertisement is loaded, and then no popup opens. Callers
    // that need the popup must wait for ad.xml before they come here.
    if (const AdInfo* ad = AdList().First(1)) {
        const QPoint place = AdPagePlace(*ad, ShellMain().MainWidth, ShellMain().MainHeight);
        frmWeb::Display(place.x(), place.y(), ad->w, ad->h,
                        ad->hr + QStringLiteral("?k=") + getWebLinkpwd(me.account, me.webPwd), ad->hr, QString());
    }
    return main;
}

TEST_F(Road, AfterLoginThePanelOpensPagesAndQuittingOpensTheExitPage) {
    QStringList opened;
    // The hook captures the local list by reference and reports each address as handled, so the
    // test can check what would have gone to the system's browser.
    SetUrlOpenerHook([&](const QString& address) {
        opened << address;
        return true;
    });
    Main({QStringLiteral("launch")});
    frmLogin* login = LoginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(testkit::WaitUntil(
        [&] { return QFile(program_.filePath(QStringLiteral("files/ad.xml"))).size() > 0; }, 5000));
    frmMain& main = ArriveLoggedIn(*login, tester_.account);
    const QString self = QStringLiteral("http://") + web_.WebHostName();

    // The advertisement: its picture in the popup at (1305, 1680) twips,
    // fetched with the token.
    auto* popup = main.findChild<WebPopup*>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(testkit::WaitUntil([&] { return popup->isVisible(); }, 10000));
    EXPECT_TRUE(popup->ShowsPicture());
    // The popup's position is in pixels and the expected place in twips, 15 to a pixel: (87, 112)
    // becomes (1305, 1680).
    EXPECT_EQ(popup->pos() * 15, QPoint(1305, 1680));
    // The token's numbers vary, so only its form is fixed: three numbers joined by hyphens, then a
    // numeric t. Exactly one match also shows that the picture was not fetched twice.
    const QRegularExpression withToken(QStringLiteral("^GET /battle/2010/ad/welcome\\.html\\?k=\\d+-\\d+-\\d+&t=\\d+$"));
    EXPECT_TRUE(web_.Host().Requests().filter(withToken).size() == 1) << web_.Host().Requests().join(QLatin1Char('\n')).toStdString();

    // "我的赛事" opens its page in the popup, then closes it.
    Click(main.iButLead);
    // The popup is already visible with the advertisement, so visibility alone would be true at
    // once. The tag tells that the new page has replaced it.
    ASSERT_TRUE(testkit::WaitUntil(
        [&] { return popup->isVisible() && frmWeb::Tag() == QStringLiteral("/battle/team_c/mymatch.php?k="); }, 10000));
    EXPECT_TRUE(web_.Host().Requests().last().startsWith(QStringLiteral("GET /battle/team_c/mymatch.php?k=")));
    Click(main.iButLead);
    EXPECT_FALSE(popup->isVisible());

    // The logo goes to the system's browser; quitting opens the type-100 page.
    Click(main.imglogoplay);
    // Comparing the whole list also shows that neither the advertisement nor the popup page went
    // through the system's browser.
    EXPECT_EQ(opened, QStringList{self + QStringLiteral("/battle")});
    main.close();
    EXPECT_EQ(opened.last(), self + QStringLiteral("/battle/2010/ad/bye.html"));
    EXPECT_EQ(ends_, 1);
    // The hook refers to a list local to this test, and TearDown does not clear it, so it has to
    // go before the test returns.
    SetUrlOpenerHook(nullptr);
    delete &main;
}

// ---- The login reply: the main window with the user's panel ----

class RoadLogin : public Road {
protected:
    // The base SetUp must come first, because LoginAnswers is built on the links it creates.
    void SetUp() override {
        Road::SetUp();
        logins_ = std::make_unique<testkit::LoginAnswers>(*links_, testkit::LoadSampleAccounts());
    }
    // Starts the client and logs in as the user types it.
    frmLogin* StartAndLogIn(const QString& account, const QString& password) {
        // Returns null when there is no login window or the link is not made within 5 seconds, so
        // callers assert on the result. Otherwise it returns right after Enter, before the reply
        // is handled, and callers wait for the outcome they expect.
        Main({QStringLiteral("launch")});
        frmLogin* login = LoginWindow();
        if (!login) return nullptr;
        // Typing before the link is up could end in the lost-link box instead of a login.
        if (!testkit::WaitUntil([&] { return links_->Game().Peers().size() == 1; }, 5000)) return nullptr;
        // The last user's name may be remembered: the user types over it.
        login->txtUserName->clear();
        login->txtPwd->clear();
        Type(login->txtUserName, account);
        Type(login->txtPwd, password);
        Enter(login->txtPwd);
        return login;
    }
    static frmMain* MainWindow() {
        // Looks the window up without loading it, so null means that no login has brought the
        // client this far. The cast passes a null pointer through.
        return qobject_cast<frmMain*>(ShellMain().Forms.value(QLatin1String(frmMain::kFormName)).data());
    }
};

TEST_F(RoadLogin, TheSampleUserReachesTheMainWindowAndTheChatLink) {
    frmLogin* login = StartAndLogIn(tester_.account, tester_.password);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(testkit::WaitUntil([&] { return MainWindow() && MainWindow()->isVisible(); }, 5000));
    EXPECT_TRUE(login->isHidden());
    frmMain* main = MainWindow();
    EXPECT_EQ(main->lblUerInfo[0]->text(), QStringLiteral("昵    称：") + tester_.nickName);
    EXPECT_EQ(main->lblUerInfo[1]->text(), QStringLiteral("Korvath代号：880001"));
    EXPECT_EQ(main->lblUerInfo[2]->text(), QStringLiteral("等    级：1"));
    EXPECT_EQ(main->lblplayerinfo[0]->text(), QStringLiteral("350/1200"));
    EXPECT_EQ(main->lblplayerinfo[10]->text(), QStringLiteral("70.00%"));
    EXPECT_TRUE(main->imgVip->isHidden());

    // The chat login: user id, account, nickname.
    ASSERT_TRUE(testkit::WaitUntil([&] { return !links_->Chat().Received().isEmpty(); }, 5000));
    const QByteArray frame = links_->Chat().Peers().front()->BytesReceived();
    // The payload behind the 19-byte header is a 4-byte user id, a 16-byte account and a 16-byte
    // nickname, 36 bytes together. The total of 55 is 37 in hexadecimal.
    ASSERT_GE(frame.size(), 19 + 36);
    EXPECT_EQ(frame.mid(2, 2).toHex(), QByteArray("3700"));  // 19 + 36 bytes
    QByteArray expected(4, '\0');
    // The id travels low byte first whatever the machine's own order. The 20 bytes compared from
    // offset 19 are the id and the account; the nickname is covered by the decoded fields.
    qToLittleEndian<quint32>(tester_.userId, expected.data());
    expected += FixedText("tester_1", 16);
    EXPECT_EQ(frame.mid(19, 20).toHex(' '), expected.toHex(' '));
    EXPECT_EQ(links_->Chat().Received().front().cmdType, 101);
    EXPECT_EQ(links_->Chat().Received().front().fields,
              (QStringList{QString::number(tester_.userId), tester_.account, tester_.nickName}));
    // Receiving the login proves only the way out. A chat id above 0 shows that the client has
    // also handled an answer.
    ASSERT_TRUE(testkit::WaitUntil([] { return ShellMain().MyInfo.chatId > 0; }, 5000));

    // The head picture is fetched once from the web host and shown.
    ASSERT_TRUE(testkit::WaitUntil(
        [&] { return QFile::exists(program_.filePath(QStringLiteral("UserHeadPhoto/9999.gif"))); }, 5000));
    EXPECT_EQ(web_.Requests().filter(QStringLiteral("/battle/user/head/9999.gif")).size(), 1);
    // The file can exist before the label has its picture, so the label needs a wait of its own.
    ASSERT_TRUE(testkit::WaitUntil([&] { return !main->imgHead->pixmap().isNull(); }, 5000));
    EXPECT_TRUE(boxes_.isEmpty());
    main->picPlayInfo->show();
    EXPECT_FALSE(test::SaveScreenshot(*main, QStringLiteral("main_window_user_panel")).isEmpty());
}

TEST_F(RoadLogin, AWrongPasswordShowsItsBoxAndTheButtonWorksAgain) {
    frmLogin* login = StartAndLogIn(tester_.account, QStringLiteral("wrong-one"));
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(test::SaveScreenshot(*login, QStringLiteral("login_waiting")).isEmpty());
    ASSERT_TRUE(testkit::WaitUntil([&] { return !boxes_.isEmpty(); }, 5000));
    EXPECT_EQ(boxes_, QStringList{"密码错误！"});
    EXPECT_TRUE(login->imgLogin->isEnabled());
    EXPECT_TRUE(login->lbltip->isHidden());
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->txtPwd->selectionStart(), 0);
    // Without this line the next check would also pass on an emptied box, where selection and text
    // both have length 0.
    EXPECT_GT(login->txtPwd->selectionLength(), 0);
    EXPECT_EQ(login->txtPwd->selectionLength(), login->txtPwd->text().size());  // ready to type over
    // A refused login must neither load the main window nor go on to the chat server.
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_TRUE(links_->Chat().Received().isEmpty());

    // The box as the user sees it.
    SystemBox box;
    box.text = boxes_.front();
    // The fixture's handler only recorded the text, so the box is shown here explicitly. The call
    // must return while the box is still open, because the loop below finds it and presses OK.
    ShowPlainMessageBox(box);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* shown = qobject_cast<QMessageBox*>(top);
        if (!shown || !shown->isVisible()) continue;
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Korvath对战平台"));
        EXPECT_FALSE(test::SaveScreenshot(*shown, QStringLiteral("system_box_wrong_password")).isEmpty());
        shown->button(QMessageBox::Ok)->click();
    }
    // Deferred deletions normally wait for an event loop. Sending them here removes a box closed
    // above before the next test looks at the top-level windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace korvath

namespace korvath {
namespace {

// The room: from the state a login leaves, room 1 "新手区" of War3 is chosen
// as the room list chooses it; the stand-in room server lets the user in and
// the back button's question leaves again.
TEST_F(Road, EnteringAndLeavingARoom) {
    Deployment().roomPort = links_->Room().Port();
    Main({QStringLiteral("launch")});
    ASSERT_NE(LoginWindow(), nullptr);
    ASSERT_TRUE(testkit::WaitUntil([&] { return links_->Game().Peers().size() == 1; }, 5000));
    // What the login reply leaves: the user and the main window.
    UserInfo& me = ShellMain().MyInfo;
    me.account = tester_.account;
    me.userId = 1001;
    me.nickName = QStringLiteral("tester_1");
    LoginWindow()->hide();
    frmMain& main = frmMain::Loaded();
    mainwindow::Display(0, 0);
    // The ids in the calls and expected fields below rely on War3 having id 1 in the catalogue.
    ASSERT_EQ(Catalog().War3GameId, 1);

    StartRoomEntry(1, 1);
    ASSERT_TRUE(testkit::WaitUntil([&] { return links_->Room().Received().size() >= 1; }, 5000));
    EXPECT_EQ(links_->Room().Received().front().cmdType, 2);
    EXPECT_EQ(links_->Room().Received().front().fields,
              (QStringList{"tester_1", "1001", "1", "1", "0"}));
    ASSERT_TRUE(testkit::WaitUntil([&] { return InRoom(); }, 5000));
    EXPECT_EQ(Catalog().CurRoom->roomName, QStringLiteral("新手区"));
    EXPECT_EQ(me.playerinfo.seat, 7);
    EXPECT_TRUE(main.lblRoomTitle[2]->isVisible());
    EXPECT_EQ(main.lblRoomTitle[2]->text(), QStringLiteral(" 新手区 "));

    // Five minutes on the fake clock: a keep-alive whenever the link idled
    // over 15 s, each answered, and no reconnect.
    platform::FakeClock clock(5000000);
    const auto keepAlives = [&] {
        int n = 0;
        for (const testkit::ServerMessage& m : links_->Room().Received()) n += m.cmdType == 29;
        return n;
    };
    int sent = 0;
    for (int second = 0; second < 300; ++second) {
        // The clock is moved by hand and the timer's handler called directly, so five minutes pass
        // without real waiting and each step is exactly one second.
        clock.Advance(1000);
        main.TimerWork().KeepAliveWork().TimerKeepAlive_Timer();
        // The last send time equals the current tick only if this very step sent something.
        if (Net().GameNet->GetLastSendTime() == clock.TickMs()) {
            ++sent;
            // The answer has to arrive before the clock moves on, since it is stamped with the
            // fake time. A late one would carry a later tick and shift the idle times measured
            // afterwards.
            ASSERT_TRUE(testkit::WaitUntil([&] { return ShellMain().RoomLink.time == clock.TickMs(); }, 5000));
        }
    }
    // With one-second steps, an idle time over 15 s is first seen at 16 s, and 300 / 16 gives 18
    // full intervals.
    EXPECT_GE(sent, 18);
    ASSERT_TRUE(testkit::WaitUntil([&] { return keepAlives() == sent; }, 5000));
    EXPECT_EQ(links_->Room().Peers().size(), 1u);
    // The stand-in falls silent: the link is made again 120 s after the last answer.
    links_->Answers().roomKeepAlive = false;
    const uint32_t lastAnswer = ShellMain().RoomLink.time;
    // The second condition ends the loop after 200 s of fake time if no new link is made, so a
    // failure shows up in the checks below instead of hanging.
    while (links_->Room().Peers().size() == 1 && clock.TickMs() - lastAnswer < 200000) {
        clock.Advance(1000);
        main.TimerWork().KeepAliveWork().TimerKeepAlive_Timer();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(testkit::WaitUntil([&] { return links_->Room().Peers().size() == 2; }, 5000));
    // The limit has to be exceeded, not just reached: at 120000 ms nothing happens yet, and the
    // next one-second step gives 121000.
    EXPECT_EQ(clock.TickMs() - lastAnswer, 121000u);
    EXPECT_EQ(ShellMain().RoomLink.state, 1);

    // The back button asks; its OK leaves: type 4, the room list, tab 2 hidden.
    MsgBoxAnswer ok;
    // The answer is built by hand and run directly, so no box has to be opened and clicked. The
    // tag selects the action that the answer triggers.
    ok.Tag = QStringLiteral("exitMatchRoom");
    RunMsgBoxAction(ok);
    ASSERT_TRUE(testkit::WaitUntil(
        [&] { return !links_->Room().Received().isEmpty() && links_->Room().Received().last().cmdType == 4; }, 5000));
    EXPECT_EQ(links_->Room().Received().last().fields, (QStringList{"1001", "1", "1"}));
    EXPECT_FALSE(InRoom());
    EXPECT_FALSE(main.lblRoomTitle[2]->isVisible());
    // Leaving must also bring the room list back as the current page, not merely hide the room's
    // title.
    EXPECT_EQ(ShellMain().CurPage.data(), ShellMain().Forms.value(QStringLiteral("frmroomlist")).data());
}

}  // namespace
}  // namespace korvath
