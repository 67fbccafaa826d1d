#include "Screenshot.h"
#include "client/ui/WindowRegistry.h"
#include "tests/client/app/StartupFixture.h"
#include "client/net/NetState.h"
#include "client/shellmain/ImageControl.h"
#include "client/shellmain/LoginRules.h"
#include "client/app/Main.h"
#include "client/shellmain/ServerLines.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/frmLogin.h"
#include "client/ui/widgets/PlainMessageBox.h"
#include "client/ui/widgets/UiKitState.h"
#include "platform/net/FakeSocketControl.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace korvath::test {
namespace {

const QString kHash = DoubleMd5(QStringLiteral("test1234"));

class LoginWindowTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        SetLinkSocketFactory([this](int protocol) {
            auto socket = std::make_unique<platform::FakeSocketControl>(protocol);
            if (protocol == platform::SocketControl::kTcp) tcp_ = socket.get();
            return socket;
        });
    }
    frmLogin& Start() {
        Main({QStringLiteral("launch")});
        EXPECT_NE(LoginWindow(), nullptr);
        return *LoginWindow();
    }
    // The game link as a connected one; what it sends lands in tcp_->sent.
    void ConnectGameLink() { tcp_->SetState(platform::SocketControl::kConnected); }
    static void Move(QWidget& widget) {
        QMouseEvent event(QEvent::MouseMove, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
    static void Press(QWidget& widget) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
    }
    static void Click(QWidget& widget) {
        Press(widget);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &release);
    }
    // A key press and release, as the window system delivers them.
    static void Key(QWidget* widget, Qt::Key key, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &release);
    }
    static QStringList Rows(const frmLogin& login) {
        QStringList rows;
        for (const QLabel* row : login.lblUser) rows << row->text();
        return rows;
    }
    bool Shows(const ImageControl& control, const char* key) {
        return control.CurrentPicture() == SkinImageList().Picture(QString::fromLatin1(key));
    }

    platform::FakeSocketControl* tcp_ = nullptr;
};

TEST_F(LoginWindowTest, FirstRunShowsEmptyBoxesAndFocusesTheName) {
    frmLogin& login = Start();
    EXPECT_TRUE(login.txtUserName->text().isEmpty());
    EXPECT_TRUE(login.txtPwd->text().isEmpty());
    EXPECT_EQ(login.imgSavePwd->Tag(), QString());
    EXPECT_TRUE(Shows(*login.imgSavePwd, "login\\login_1_1.gif"));
    EXPECT_EQ(login.focusWidget(), login.txtUserName);
    EXPECT_EQ(login.size(), QSize(396, 310));
    EXPECT_EQ(login.lblServer->text(), QStringLiteral("电信"));
    EXPECT_EQ(login.windowTitle(), QStringLiteral(" Korvath对战平台 "));
    EXPECT_TRUE(ProgramWindows().FormOpen.value(QStringLiteral("frmlogin")));
    Click(*login.imgUerChoose);  // no remembered account: nothing opens
    EXPECT_TRUE(login.picUserlist->isHidden());
    EXPECT_FALSE(SaveScreenshot(login, QStringLiteral("login_first_run")).isEmpty());
}

TEST_F(LoginWindowTest, TheLastAccountComesWithItsPlaceholderUntilTheNameChanges) {
    RememberAccounts({{QStringLiteral("tester_1"), kHash}});
    frmLogin& login = Start();
    EXPECT_EQ(login.txtUserName->text(), QStringLiteral("tester_1"));
    EXPECT_EQ(login.txtPwd->text(), ShellMain().PwdPlaceholder);
    EXPECT_EQ(login.txtPwd->text().size(), 6);
    EXPECT_EQ(login.imgSavePwd->Tag(), QStringLiteral("2"));
    EXPECT_TRUE(Shows(*login.imgSavePwd, "login\\login_1_2.gif"));
    EXPECT_EQ(login.focusWidget(), login.txtPwd);
    EXPECT_EQ(login.txtPwd->cursorPosition(), 6);
    EXPECT_EQ(ShellMain().SavePwdTag, 2);
    EXPECT_FALSE(SaveScreenshot(login, QStringLiteral("login_remembered_account")).isEmpty());

    login.txtUserName->setFocus();
    login.txtUserName->end(false);
    Key(login.txtUserName, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(login.txtUserName->text(), QStringLiteral("tester_1x"));
    EXPECT_TRUE(login.txtPwd->text().isEmpty());
    EXPECT_EQ(login.imgSavePwd->Tag(), QStringLiteral("1"));

    Key(login.txtUserName, Qt::Key_Backspace);
    EXPECT_EQ(login.txtPwd->text(), ShellMain().PwdPlaceholder);
    EXPECT_EQ(login.imgSavePwd->Tag(), QStringLiteral("2"));
    login.txtUserName->setText(QStringLiteral("Tester_1"));
    EXPECT_TRUE(login.txtPwd->text().isEmpty());
}

TEST_F(LoginWindowTest, PickingARememberedAccountReplacesOrClearsThePassword) {
    RememberAccounts({{QStringLiteral("vip_2"), QString()}, {QStringLiteral("tester_1"), kHash}});
    frmLogin& login = Start();
    EXPECT_EQ(Rows(login), (QStringList{"vip_2", "tester_1"}));
    EXPECT_EQ(login.txtUserName->text(), QStringLiteral("vip_2"));
    EXPECT_EQ(login.imgSavePwd->Tag(), QStringLiteral("1"));

    login.txtPwd->setText(QStringLiteral("typed"));
    Click(*login.imgUerChoose);
    ASSERT_TRUE(login.picUserlist->isVisible());
    EXPECT_EQ(login.picUserlist->height(), 32);
    Press(*login.lblUser[1]);
    EXPECT_EQ(login.txtUserName->text(), QStringLiteral("tester_1"));
    EXPECT_EQ(login.txtPwd->text(), ShellMain().PwdPlaceholder);
    EXPECT_EQ(login.imgSavePwd->Tag(), QStringLiteral("2"));
    EXPECT_TRUE(login.picUserlist->isHidden());
    EXPECT_EQ(login.focusWidget(), login.txtPwd);

    Click(*login.imgUerChoose);
    Press(*login.lblUser[0]);
    EXPECT_TRUE(login.txtPwd->text().isEmpty());
    EXPECT_EQ(login.imgSavePwd->Tag(), QStringLiteral("1"));
}

TEST_F(LoginWindowTest, ANameInTwoSlotsMakesOneRowAndBothListsOpen) {
    RememberAccounts({{QStringLiteral("tester_1"), kHash}, {QStringLiteral("一个很长的中文名字"), QString()},
                      {QStringLiteral("dup_name"), QString()}, {QStringLiteral("vip_2"), QString()}});
    QByteArray file = ReadFile(QStringLiteral("userconfig.xml"));
    file.replace("dup_name", "tester_1");
    WriteFile(QStringLiteral("userconfig.xml"), file);
    frmLogin& login = Start();
    EXPECT_EQ(Rows(login), (QStringList{"tester_1", "一个很长的中文名字", "vip_2"}));
    Click(*login.imgUerChoose);
    Click(*login.imgChoose);
    EXPECT_TRUE(login.listServer->isVisible());
    Move(*login.lblUser[1]);
    EXPECT_FALSE(SaveScreenshot(login, QStringLiteral("login_lists_open")).isEmpty());
    // A press on the background closes both.
    Press(login);
    EXPECT_TRUE(login.listServer->isHidden());
    EXPECT_TRUE(login.picUserlist->isHidden());
}

TEST_F(LoginWindowTest, TheSaveSwitchAndTheHoverLooks) {
    frmLogin& login = Start();
    for (const char* expected : {"2", "1", "2"}) {
        Click(*login.imgSavePwd);
        EXPECT_EQ(login.imgSavePwd->Tag(), QString::fromLatin1(expected));
        EXPECT_EQ(ShellMain().SavePwdTag, QByteArray(expected).toInt());
    }
    Move(*login.imgLogin);
    EXPECT_EQ(login.imgLogin->Tag(), QStringLiteral("2"));
    EXPECT_TRUE(Shows(*login.imgLogin, "login\\login_0_2.gif"));
    Move(*login.imgClose);
    EXPECT_EQ(login.imgLogin->Tag(), QStringLiteral("2"));
    EXPECT_EQ(login.imgClose->Tag(), QStringLiteral("2"));
    EXPECT_TRUE(Shows(*login.imgClose, "btn\\closeXX2.gif"));
    Move(*login.lblReg);
    EXPECT_EQ(login.RegTag(), QStringLiteral("2"));
    Move(login);
    EXPECT_EQ(login.imgLogin->Tag(), QStringLiteral("1"));
    EXPECT_EQ(login.imgClose->Tag(), QStringLiteral("1"));
    EXPECT_EQ(login.RegTag(), QStringLiteral("1"));
    EXPECT_TRUE(Shows(*login.imgLogin, "login\\login_0_1.gif"));

    Click(*login.lblReg);
    EXPECT_EQ(opened_, QStringList{"http://127.0.0.1:9/battle/user/register.php"});
}

TEST_F(LoginWindowTest, AFailedInputTestSendsNothingAndLeavesTheWindowReady) {
    frmLogin& login = Start();
    ConnectGameLink();
    const struct {
        const char* name;
        const char* password;
        const char* message;
        bool focusPassword;
    } cases[] = {
        {"", "x", "请输入用户名！", false},
        {"a b", "x", "请输入正确的用户名！", false},
        {"玩家", "x", "请输入正确的用户名！", false},
        {"a", "", "请输入密码！", true},
        {"a", "x", "用户名太挫！", false},
        {"abcdefghijklmnopq", "x", "用户名太挫！", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        login.txtUserName->setText(QString::fromUtf8(c.name));
        login.txtPwd->setText(QString::fromUtf8(c.password));
        login.imgLogin_Click(0);
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_EQ(boxes_[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes_[0].title, QStringLiteral("Korvath对战平台"));
        EXPECT_EQ(login.focusWidget(), c.focusPassword ? login.txtPwd : login.txtUserName);
        EXPECT_TRUE(login.imgLogin->isEnabled());
        EXPECT_TRUE(login.lbltip->isHidden());
    }
    EXPECT_TRUE(tcp_->sent.isEmpty());
}

TEST_F(LoginWindowTest, EveryTriggerStartsTheAttemptAndADisabledButtonNone) {
    frmLogin& login = Start();
    const std::function<void()> triggers[] = {
        [&] { Key(login.txtUserName, Qt::Key_Return); },
        [&] { Key(login.txtPwd, Qt::Key_Enter); },
        [&] { Key(&login, Qt::Key_Return); },
        [&] { login.Command1->click(); },
        [&] { Click(*login.imgLogin); },
    };
    int expected = 0;
    for (const auto& trigger : triggers) {
        trigger();
        EXPECT_EQ(boxes_.size(), ++expected);
    }
    EXPECT_EQ(BoxTexts(), QStringList(expected, QStringLiteral("请输入用户名！")));
    login.imgLogin->setEnabled(false);
    login.imgLogin_Click(0);
    Key(login.txtUserName, Qt::Key_Return);
    EXPECT_EQ(boxes_.size(), expected);
}

TEST_F(LoginWindowTest, ALoginSendsTheAccountAndTheDoubleHashAndWaits) {
    frmLogin& login = Start();
    ConnectGameLink();
    login.txtUserName->setText(QStringLiteral("tester_1"));
    login.txtPwd->setText(QStringLiteral("test1234"));
    Key(login.txtPwd, Qt::Key_Return);
    ASSERT_EQ(tcp_->sent.size(), 1);
    const QByteArray frame = tcp_->sent[0];
    EXPECT_EQ(frame.left(19), QByteArray::fromHex("FFFF7300010100") + QByteArray(12, '\0'));
    EXPECT_EQ(frame.mid(19), QByteArray("tester_1") + '\0' + QByteArray(7, ' ') + kHash.toLatin1() + "000.001" + '\0' +
                                 QByteArray(8, ' ') + kHash.toLatin1());
    EXPECT_EQ(ShellMain().MyInfo.account, QStringLiteral("tester_1"));
    EXPECT_EQ(ShellMain().MyInfo.pwd, kHash);
    EXPECT_EQ(ShellMain().MyInfo.webPwd, DoubleMd5(kHash));
    EXPECT_TRUE(login.lbltip->isVisible());
    EXPECT_EQ(login.lbltip->text(), QStringLiteral("正在验证账号及密码..."));
    EXPECT_FALSE(login.imgLogin->isEnabled());
    EXPECT_TRUE(boxes_.isEmpty());
    // A second attempt while waiting does nothing.
    login.imgLogin_Click(0);
    EXPECT_EQ(tcp_->sent.size(), 1);
}

TEST_F(LoginWindowTest, ThePlaceholderSendsTheSavedHashOrAsksForThePassword) {
    RememberAccounts({{QStringLiteral("tester_1"), kHash}});
    frmLogin& login = Start();
    ConnectGameLink();
    login.imgLogin_Click(0);
    ASSERT_EQ(tcp_->sent.size(), 1);
    EXPECT_EQ(tcp_->sent[0].mid(19 + 16, 32), kHash.toLatin1());

    // Typed by hand under a name with no saved hash: no login with a stale hash.
    login.imgLogin->setEnabled(true);
    login.lbltip->hide();
    ShellMain().MyInfo.pwd = QStringLiteral("stale");
    login.txtUserName->setText(QStringLiteral("nobody"));
    login.txtPwd->setText(ShellMain().PwdPlaceholder);
    login.imgLogin_Click(0);
    EXPECT_EQ(BoxTexts(), QStringList{"请输入密码！"});
    EXPECT_TRUE(login.txtPwd->text().isEmpty());
    EXPECT_TRUE(login.imgLogin->isEnabled());
    EXPECT_TRUE(login.lbltip->isHidden());
    EXPECT_EQ(tcp_->sent.size(), 1);
}

TEST_F(LoginWindowTest, ALoginOnALinkThatIsDownReturnsTheWindowToReady) {
    frmLogin& login = Start();  // the fake game link never connects
    login.txtUserName->setText(QStringLiteral("tester_1"));
    login.txtPwd->setText(QStringLiteral("test1234"));
    login.imgLogin_Click(0);
    EXPECT_EQ(BoxTexts(), QStringList{"与服务器断开连接！"});
    EXPECT_TRUE(login.imgLogin->isEnabled());
    EXPECT_TRUE(login.lbltip->isHidden());
    EXPECT_TRUE(tcp_->sent.isEmpty());
}

TEST_F(LoginWindowTest, ClosingTheWindowEndsTheProgram) {
    frmLogin& login = Start();
    Click(*login.imgClose);
    EXPECT_EQ(ends_, 1);
    login.close();
    EXPECT_EQ(ends_, 2);
}

TEST_F(LoginWindowTest, TheSystemBoxesLookTheirPartWithChineseButtons) {
    SetSystemMessageBoxHandler(nullptr);
    SystemBox question;
    question.text = QStringLiteral("您没有这张地图，是否下载？");
    question.buttons = SystemBoxButtons::YesNo;
    const struct {
        SystemBox box;
        const char* name;
        QStringList captions;
    } boxes[] = {
        {{QStringLiteral("launch.exe丢失，请重新下载文件!"), QStringLiteral("Korvath对战平台"), SystemBoxIcon::Information, {}},
         "system_box_launch_missing",
         {QStringLiteral("确定")}},
        {{QStringLiteral("本地版本文件缺失！"), QStringLiteral("Korvath"), SystemBoxIcon::None, {}},
         "system_box_version_missing",
         {QStringLiteral("确定")}},
        {{QStringLiteral("用户名太挫！"), QStringLiteral("Korvath对战平台"), SystemBoxIcon::Information, {}},
         "system_box_login_check",
         {QStringLiteral("确定")}},
        {question, "system_box_question", {QStringLiteral("是"), QStringLiteral("否")}},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        int closed = 0;
        SystemBox box = b.box;
        box.onClosed = [&] { ++closed; };
        ShowPlainMessageBox(box);
        QMessageBox* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<QMessageBox*>(top); candidate && candidate->isVisible()) shown = candidate;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->windowTitle(), box.title);
        EXPECT_EQ(shown->text(), box.text);
        QStringList captions;
        for (QAbstractButton* button : shown->buttons()) captions << button->text();
        captions.sort();
        QStringList expected = b.captions;
        expected.sort();
        EXPECT_EQ(captions, expected);
        EXPECT_FALSE(SaveScreenshot(*shown, QString::fromLatin1(b.name)).isEmpty());
        shown->buttons().front()->click();
        EXPECT_EQ(closed, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace korvath::test
