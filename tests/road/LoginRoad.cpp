// The start routine as `launch` starts it, the login window, the login the
// game server receives, and the main window a login reply opens.
#include "RoadFixture.h"

#include "client/shell/WebPopup.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/ImageControl.h"
#include "client/shellmain/LaunchStart.h"
#include "client/app/Main.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "client/ui/widgets/iButton.h"
#include "platform/webengine/WebEngineBrowser.h"
#include "Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QtEndian>

namespace korvath::road {
namespace {

TEST_F(Road, LaunchStartsTheClientAndTheLoginReachesTheGameServer) {
    Main({QStringLiteral("launch")});
    frmLogin* login = LoginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->isVisible());
    EXPECT_EQ(login->windowTitle(), QStringLiteral(" Korvath对战平台 "));
    // Both links reach the stand-in; the advertisement list arrives.
    ASSERT_TRUE(bound_.WaitUntil("the login window links to the game server",
                                 [&] { return links_->Game().Peers().size() == 1; }));
    ASSERT_TRUE(bound_.WaitUntil("the advertisement list arrives",
                                 [&] { return QFile(program_.filePath(QStringLiteral("files/ad.xml"))).size() > 0; }));
    QFile ads(program_.filePath(QStringLiteral("files/ad.xml")));
    ASSERT_TRUE(ads.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ads.readAll().contains("http://" + web_.WebHostName().toLatin1() + "/battle/2010/ad/welcome.html"));

    Type(login->txtUserName, tester_.account);
    Type(login->txtPwd, tester_.password);
    Enter(login->txtPwd);

    ASSERT_TRUE(
        bound_.WaitUntil("the game server receives the login", [&] { return links_->Game().Received().size() == 1; }));
    const QByteArray hash = "b670eab762c7013782d240ea562305e8";
    const QByteArray expected = QByteArray::fromHex("FFFF7300010100") + QByteArray(12, '\0') + FixedText("tester_1", 16) +
                                hash + FixedText("000.001", 16) + hash;
    EXPECT_EQ(links_->Game().Peers().front()->BytesReceived().toHex(' '), expected.toHex(' '));
    EXPECT_EQ(links_->Game().Received().front().fields,
              (QStringList{"tester_1", QString::fromLatin1(hash), "000.001", QString::fromLatin1(hash)}));
    EXPECT_TRUE(login->lbltip->isVisible());
    EXPECT_EQ(login->lbltip->text(), QStringLiteral("正在验证账号及密码..."));
    EXPECT_FALSE(login->imgLogin->isEnabled());
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_FALSE(reportText_.contains(QString::fromLatin1(hash)));  // the stand-in shows no hash
    EXPECT_EQ(ends_, 0);
}

// Started by anything but `launch`, the client starts `launch` itself, from
// the program folder and without arguments, and ends: the real start, with a
// recorder around it, of a stand-in updater that writes down how it ran.
TEST_F(Road, StartedWithoutTheUpdaterTheClientStartsLaunchAndEnds) {
    const QString marker = program_.filePath(QStringLiteral("launch-ran.txt"));
    QFile updater(program_.filePath(QStringLiteral("launch")));
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.write("#!/bin/sh\necho \"$(pwd -P) $#\" > launch-ran.part && mv launch-ran.part launch-ran.txt\n");
    updater.close();
    ASSERT_TRUE(updater.setPermissions(updater.permissions() | QFileDevice::ExeOwner));
    QStringList started;
    SetLaunchStartHook([&started](const QString& program) {
        started << program;
        return StartLaunchDetached(program);
    });
    Main({});
    SetLaunchStartHook(nullptr);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(QFileInfo(started.front()).canonicalFilePath(), QFileInfo(updater).canonicalFilePath());
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(LoginWindow(), nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the stand-in updater writes down how it ran", [&] { return QFile::exists(marker); }));
    QFile ran(marker);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll().trimmed(), QFile::encodeName(QDir(program_.path()).canonicalPath()) + " 0");
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(Road, ALoginWithTheGameServerGoneReportsTheLinkAndReturnsToReady) {
    // The game server's port stays, with nothing listening on it.
    const quint16 gamePort = links_->Game().Port();
    platform_.reset();
    links_ = std::make_unique<testkit::PlatformLinks>(tables_);
    Deployment().gamePort = gamePort;
    Main({QStringLiteral("launch")});
    frmLogin* login = LoginWindow();
    ASSERT_NE(login, nullptr);
    Type(login->txtUserName, tester_.account);
    Type(login->txtPwd, tester_.password);
    Enter(login->txtUserName);
    EXPECT_EQ(boxes_, QStringList{"与服务器断开连接！"});
    EXPECT_TRUE(login->imgLogin->isEnabled());
    EXPECT_TRUE(login->lbltip->isHidden());
}

TEST_F(Road, AfterLoginThePanelOpensPagesAndQuittingOpensTheExitPage) {
    platform::InstallWebEngineBrowser();
    QStringList opened;
    SetUrlOpenerHook([&](const QString& address) {
        opened << address;
        return true;
    });
    Main({QStringLiteral("launch")});
    frmLogin* login = LoginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the advertisement list arrives",
                                 [&] { return QFile(program_.filePath(QStringLiteral("files/ad.xml"))).size() > 0; }));
    frmMain& main = ArriveLoggedIn(*login, tester_.account);
    const QString self = QStringLiteral("http://") + web_.WebHostName();

    // The advertisement: its page in the popup at (1305, 1680) twips,
    // loaded with the token.
    auto* popup = main.findChild<WebPopup*>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the advertisement's page has loaded",
                                 [&] { return popup->NavigationState() == QLatin1String("2"); }));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->pos() * 15, QPoint(1305, 1680));
    const QRegularExpression withToken(QStringLiteral("^GET /battle/2010/ad/welcome\\.html\\?k=\\d+-\\d+-\\d+&t=-?\\d+$"));
    EXPECT_TRUE(web_.Host().Requests().filter(withToken).size() == 1) << web_.Host().Requests().join(QLatin1Char('\n')).toStdString();

    // "我的赛事" opens its page in the popup, then closes it.
    Click(main.iButLead);
    ASSERT_TRUE(bound_.WaitUntil("the popup shows the page of 我的赛事", [&] {
        return popup->isVisible() && frmWeb::Tag() == QStringLiteral("/battle/team_c/mymatch.php?k=");
    }));
    ASSERT_TRUE(bound_.WaitUntil("the web host serves the page of 我的赛事", [&] {
        return !web_.Host().Requests().filter(QStringLiteral("GET /battle/team_c/mymatch.php?k=")).isEmpty();
    }));
    Click(main.iButLead);
    EXPECT_FALSE(popup->isVisible());

    // The logo goes to the system's browser; quitting opens the type-100 page.
    Click(main.imglogoplay);
    EXPECT_EQ(opened, QStringList{self + QStringLiteral("/battle")});
    main.close();
    EXPECT_EQ(opened.last(), self + QStringLiteral("/battle/2010/ad/bye.html"));
    EXPECT_EQ(ends_, 1);
    SetUrlOpenerHook(nullptr);
    delete &main;
}

// ---- The login reply: the main window with the user's panel ----

TEST_F(RoadLogin, TheSampleUserReachesTheMainWindowAndTheChatLink) {
    frmLogin* login = StartAndLogIn(tester_.account, tester_.password);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    EXPECT_TRUE(login->isHidden());
    frmMain* main = MainWindow();
    EXPECT_EQ(main->lblUerInfo[0]->text(), QStringLiteral("昵    称：") + tester_.nickName);
    EXPECT_EQ(main->lblUerInfo[1]->text(), QStringLiteral("Korvath代号：880001"));
    EXPECT_EQ(main->lblUerInfo[2]->text(), QStringLiteral("等    级：1"));
    EXPECT_EQ(main->lblplayerinfo[0]->text(), QStringLiteral("350/1200"));
    EXPECT_EQ(main->lblplayerinfo[10]->text(), QStringLiteral("70.00%"));
    EXPECT_TRUE(main->imgVip->isHidden());

    // The chat login: user id, account, nickname.
    ASSERT_TRUE(bound_.WaitUntil("the chat server receives the chat login",
                                 [&] { return !links_->Chat().Received().isEmpty(); }));
    const QByteArray frame = links_->Chat().Peers().front()->BytesReceived();
    ASSERT_GE(frame.size(), 19 + 36);
    EXPECT_EQ(frame.mid(2, 2).toHex(), QByteArray("3700"));  // 19 + 36 bytes
    QByteArray expected(4, '\0');
    qToLittleEndian<quint32>(tester_.userId, expected.data());
    expected += FixedText("tester_1", 16);
    EXPECT_EQ(frame.mid(19, 20).toHex(' '), expected.toHex(' '));
    EXPECT_EQ(links_->Chat().Received().front().cmdType, 101);
    EXPECT_EQ(links_->Chat().Received().front().fields,
              (QStringList{QString::number(tester_.userId), tester_.account, tester_.nickName}));
    ASSERT_TRUE(
        bound_.WaitUntil("the chat server gives the user a chat id", [] { return ShellMain().MyInfo.chatId > 0; }));

    // The head picture is fetched once from the web host and shown.
    ASSERT_TRUE(bound_.WaitUntil("the head picture is stored", [&] {
        return QFile::exists(program_.filePath(QStringLiteral("UserHeadPhoto/9999.gif")));
    }));
    EXPECT_EQ(web_.Requests().filter(QStringLiteral("/battle/user/head/9999.gif")).size(), 1);
    ASSERT_TRUE(
        bound_.WaitUntil("the main window shows the head picture", [&] { return !main->imgHead->pixmap().isNull(); }));
    EXPECT_TRUE(boxes_.isEmpty());
    main->picPlayInfo->show();
    EXPECT_FALSE(test::SaveScreenshot(*main, QStringLiteral("main_window_user_panel")).isEmpty());
}

// The program's own system box: Main installs it, and a recorder around it
// writes each box down on its way to the screen.
TEST_F(RoadLogin, AWrongPasswordShowsItsBoxAndTheButtonWorksAgain) {
    SetSystemMessageBoxHandler(nullptr);
    frmLogin* login = StartAndLogIn(tester_.account, QStringLiteral("wrong-one"));
    ASSERT_NE(login, nullptr);
    const SystemMessageBoxHandler real = InstalledSystemMessageBoxHandler();
    ASSERT_TRUE(real) << "Main installs the system box";
    SetSystemMessageBoxHandler([this, real](const SystemBox& box) {
        boxes_ << box.text;
        real(box);
    });
    EXPECT_FALSE(test::SaveScreenshot(*login, QStringLiteral("login_waiting")).isEmpty());
    ASSERT_TRUE(bound_.WaitUntil("the wrong password's box comes", [&] { return !boxes_.isEmpty(); }));
    EXPECT_EQ(boxes_, QStringList{"密码错误！"});
    EXPECT_TRUE(login->imgLogin->isEnabled());
    EXPECT_TRUE(login->lbltip->isHidden());
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->txtPwd->selectionStart(), 0);
    EXPECT_GT(login->txtPwd->selectionLength(), 0);
    EXPECT_EQ(login->txtPwd->selectionLength(), login->txtPwd->text().size());  // ready to type over
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_TRUE(links_->Chat().Received().isEmpty());

    // The box as the user sees it, closed with its OK.
    int shownBoxes = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* shown = qobject_cast<QMessageBox*>(top);
        if (!shown || !shown->isVisible()) continue;
        ++shownBoxes;
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Korvath对战平台"));
        EXPECT_EQ(shown->text(), QStringLiteral("密码错误！"));
        // Wide enough for a desktop's title bar to show the whole title in
        // bold beside the box's icon and three buttons of 24 pixels.
        QFont bold = shown->font();
        bold.setBold(true);
        EXPECT_GE(shown->width(), QFontMetrics(bold).horizontalAdvance(shown->windowTitle()) + 4 * 24);
        EXPECT_FALSE(test::SaveScreenshot(*shown, QStringLiteral("system_box_wrong_password")).isEmpty());
        shown->button(QMessageBox::Ok)->click();
    }
    EXPECT_EQ(shownBoxes, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace korvath::road
