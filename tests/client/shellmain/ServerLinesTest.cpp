/*
 * Follows the chosen server line from configuration to sockets. A start, a pick in the login list
 * or a user switch selects a line, and the TCP game link and UDP chat link are then pointed at its
 * address; recording sockets log what each link does. The final test reads the deployment settings
 * from environment variables and fills the line table from them. Order matters throughout:
 * addresses and the socket factory have to be set before the start, because the links are made
 * from them there.
 */
#include "client/catalog/LoginGrants.h"
#include "client/ui/WindowRegistry.h"
#include "tests/client/app/StartupFixture.h"
#include "client/net/NetState.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/app/Main.h"
#include "client/shellmain/ServerLines.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/frmLogin.h"
#include "client/shellmain/UserConfig.h"
#include "platform/net/SocketControl.h"

#include <QLabel>
#include <QListWidget>
#include <initializer_list>
#include <memory>
#include <utility>

namespace korvath::test {
namespace {

// What the links do with their sockets, one line per call: "tcp connect
// 10.0.0.1:8887", "udp bind 10.0.0.1:7000", "tcp close".
class RecordingSocket final : public platform::SocketControl {
public:
    // Both links' sockets write to one list held by reference, so the log also shows the order
    // between TCP and UDP. The list has to outlive the sockets.
    RecordingSocket(int protocol, QStringList& log) : protocol_(protocol), log_(log) {}
    int Protocol() const override { return protocol_; }
    // No connection ever comes up here; the tests look at the calls made, not at traffic.
    int State() const override { return kClosed; }
    void Close() override { log_ << Name() + QStringLiteral(" close"); }
    void Connect() override { log_ << Name() + QStringLiteral(" connect ") + Remote(); }
    void Bind() override { log_ << Name() + QStringLiteral(" bind ") + Remote(); }
    void SendData(const QByteArray&) override {}
    QByteArray GetData() override { return {}; }

private:
    QString Name() const { return protocol_ == kUdp ? QStringLiteral("udp") : QStringLiteral("tcp"); }
    QString Remote() const { return RemoteHost() + QLatin1Char(':') + QString::number(RemotePort()); }
    int protocol_;
    QStringList& log_;
};

class ServerLinesTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // Three different addresses let a log entry reveal which line was used.
        Deployment().lineAddresses = {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.3")};
        SetLinkSocketFactory([this](int protocol) { return std::make_unique<RecordingSocket>(protocol, log_); });
    }
    // The start with line `s` in the configuration.
    frmLogin& StartWithLine(const char* s) {
        // Saves the line to the configuration and then wipes the copy in memory, so Main has to
        // read it back from what was stored. The window returned exists only after Main has run.
        InitCfg(2);
        UserConfig().ServerLineIdx = static_cast<int16_t>(QByteArray(s).toShort());
        SaveLoginCfg();
        UserConfig() = {};
        Main({QStringLiteral("launch")});
        EXPECT_NE(LoginWindow(), nullptr);
        return *LoginWindow();
    }

    QStringList log_;
};

// Each Connect closes its socket first, then connects or binds it.
const QStringList kFirstSetUp{"tcp close", "tcp connect 10.0.0.1:8887", "udp close", "udp bind 10.0.0.1:7000"};

TEST_F(ServerLinesTest, ALineOutsideTheTableStartsOnLineZero) {
    // Valid indexes are 0 to 2, so these are the nearest values on either side. Both must fall
    // back to 0, in the stored setting as well as in the caption.
    for (const char* s : {"3", "-1"}) {
        SCOPED_TRACE(s);
        log_.clear();
        frmLogin& login = StartWithLine(s);
        EXPECT_EQ(login.lblServer->text(), QStringLiteral("电信"));
        EXPECT_EQ(UserConfig().ServerLineIdx, 0);
        EXPECT_EQ(log_, kFirstSetUp);
        ASSERT_EQ(login.listServer->count(), 3);
        EXPECT_EQ(login.listServer->item(2)->text(), QStringLiteral("教育网"));
        // Ends this start and drops its links, so the second value begins from a fresh state and
        // its log can be compared with the same first set-up.
        ReleaseStartup();
        Net() = {};
    }
}

TEST_F(ServerLinesTest, PickingALineReconnectsBothLinksEvenWhenAlreadyChosen) {
    frmLogin& login = StartWithLine("0");
    // The second pick names the line already in use and must produce the same full reconnect as
    // the first.
    for (int pick : {1, 1}) {
        log_.clear();
        // Shown first, so that the hidden check below proves that the click closed the list.
        login.listServer->show();
        login.listServer_Click(pick);
        // Each link logs two closes: one from the disconnect and one that Connect makes before it
        // opens the socket again.
        EXPECT_EQ(log_, (QStringList{"tcp close", "tcp close", "tcp connect 10.0.0.2:8887", "udp close", "udp close",
                                     "udp bind 10.0.0.2:7000"}));
        EXPECT_EQ(login.lblServer->text(), QStringLiteral("网通"));
        EXPECT_EQ(UserConfig().ServerLineIdx, 1);
        EXPECT_TRUE(login.listServer->isHidden());
    }
}

TEST_F(ServerLinesTest, AUserSwitchReplacesTheLinksAndReconnectsTheLineShown) {
    frmLogin& login = StartWithLine("2");
    // Kept to show afterwards that the switch made new link objects and did not just reconnect the
    // old ones.
    const auto oldGame = Net().GameNet;
    const auto oldChat = Net().ChatNet;
    log_.clear();
    login.initFrame();
    login.SelectListServer();
    // The old links are let go of first, closed; each new one then sees a
    // connect, a disconnect and a connect to the same line.
    EXPECT_EQ(log_, (QStringList{"tcp close", "udp close",                                  // replaced links
                                 "tcp close", "tcp connect 10.0.0.3:8887", "udp close", "udp bind 10.0.0.3:7000",
                                 "tcp close", "tcp close", "tcp connect 10.0.0.3:8887",  // SelectListServer
                                 "udp close", "udp close", "udp bind 10.0.0.3:7000"}));
    EXPECT_NE(Net().GameNet, oldGame);
    EXPECT_NE(Net().ChatNet, oldChat);
    // Closing the old links must not leave this flag set once the new ones are in use.
    EXPECT_FALSE(Net().IsClosing);

    // A caption that names no line chooses line 0.
    log_.clear();
    // The line is looked up by its caption, and this text matches none of the three names.
    login.lblServer->setText(QStringLiteral("卫星"));
    login.SelectListServer();
    EXPECT_EQ(login.lblServer->text(), QStringLiteral("电信"));
    EXPECT_EQ(UserConfig().ServerLineIdx, 0);
    EXPECT_EQ(log_.last(), QStringLiteral("udp bind 10.0.0.1:7000"));
}

TEST_F(ServerLinesTest, NoEventOfAReplacedLinkReachesTheDispatch) {
    StartWithLine("0");
    int arrived = 0;
    // Registered on the shared dispatch, so the count would rise if the old link were still
    // attached to it.
    Net().dispatch.RegisterGameHandler(1, [&](const QStringList&) { ++arrived; });
    const auto old = Net().GameNet;
    SetUpLinks(0);
    // The replaced link raising an event itself finds no receiver.
    QByteArray frame;
    // Four fields separated by zero characters, encoded and then decoded by the same old link, so
    // no socket is involved.
    old->EncodeMsg(1, QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0) + QStringLiteral("c") + QChar(0) +
                          QStringLiteral("d"),
                   frame);
    old->DecodeMsg(frame);
    EXPECT_EQ(arrived, 0);
}

TEST(ServerLineTable, DeploymentValuesFillTheThreeLines) {
    qputenv(ClientDeployment::kLinesVariable, "10.1.1.1, not-an-address");
    qputenv(ClientDeployment::kWebHostVariable, "web.example:8080");
    // FromEnvironment returns a snapshot. It is checked after the variables are removed, and a
    // fresh read further down gives the default host again.
    const ClientDeployment read = ClientDeployment::FromEnvironment();
    qunsetenv(ClientDeployment::kLinesVariable);
    qunsetenv(ClientDeployment::kWebHostVariable);
    EXPECT_EQ(read.lineAddresses[0], QStringLiteral("10.1.1.1"));
    EXPECT_EQ(read.lineAddresses[1], QStringLiteral("127.0.0.1"));
    EXPECT_EQ(read.lineAddresses[2], QStringLiteral("127.0.0.1"));
    EXPECT_EQ(read.WebUrl(QStringLiteral("/battle/user/register.php")), QStringLiteral("http://web.example:8080/battle/user/register.php"));
    EXPECT_EQ(ClientDeployment::FromEnvironment().webHost, QStringLiteral("www.korvath.invalid"));
    EXPECT_FALSE(read.logToFile);
    // Both spellings switch logging on; 0 switches it off, as does leaving the variable unset.
    for (const char* value : {"1", "on"}) {
        qputenv(ClientDeployment::kLogVariable, value);
        EXPECT_TRUE(ClientDeployment::FromEnvironment().logToFile) << value;
    }
    qputenv(ClientDeployment::kLogVariable, "0");
    EXPECT_FALSE(ClientDeployment::FromEnvironment().logToFile);
    qunsetenv(ClientDeployment::kLogVariable);
    EXPECT_FALSE(read.voiceRight);
    // Same pattern as the log switch: off when unset, on for 1, off for 0.
    qputenv(ClientDeployment::kVoiceRightVariable, "1");
    EXPECT_TRUE(ClientDeployment::FromEnvironment().voiceRight);
    qputenv(ClientDeployment::kVoiceRightVariable, "0");
    EXPECT_FALSE(ClientDeployment::FromEnvironment().voiceRight);
    qunsetenv(ClientDeployment::kVoiceRightVariable);
    // Ports of a platform on free ports; anything but a port keeps the default.
    for (const auto& [value, port] : std::initializer_list<std::pair<const char*, int32_t>>{
             {"9001", 9001}, {" 65535 ", 65535}, {"0", 8888}, {"65536", 8888}, {"88x", 8888}}) {
        // The surrounding spaces of 65535 are ignored and it is the highest port taken. 0 and
        // 65536 lie just outside the range and 88x is not a number, so all three give 8888.
        qputenv(ClientDeployment::kRoomPortVariable, value);
        EXPECT_EQ(ClientDeployment::FromEnvironment().roomPort, port) << value;
    }
    qunsetenv(ClientDeployment::kRoomPortVariable);
    qputenv(ClientDeployment::kGamePortVariable, "9002");
    qputenv(ClientDeployment::kChatPortVariable, "9003");
    qputenv(ClientDeployment::kVideoPortVariable, "9004");
    // Read while all three variables are set; they are removed before the checks so that a failure
    // cannot leak them into other tests.
    const ClientDeployment ported = ClientDeployment::FromEnvironment();
    for (const char* name : {ClientDeployment::kGamePortVariable, ClientDeployment::kChatPortVariable,
                             ClientDeployment::kVideoPortVariable})
        qunsetenv(name);
    EXPECT_EQ(ported.gamePort, 9002);
    EXPECT_EQ(ported.chatPort, 9003);
    EXPECT_EQ(ported.videoPort, 9004);
    EXPECT_EQ(read.roomPort, 8888);

    Deployment() = read;
    InitServerLines();
    const auto& lines = ShellMain().ServerLines;
    EXPECT_EQ(lines[1].Name, QStringLiteral("网通"));
    EXPECT_EQ(lines[0].Ip, QStringLiteral("10.1.1.1"));
    EXPECT_EQ(lines[0].ChatIp, QStringLiteral("10.1.1.1"));
    EXPECT_EQ(lines[2].Port, 8887);
    EXPECT_EQ(lines[2].ChatPort, 7000);
    // This test has no fixture to clean up after it, so it puts the shared objects back to their
    // defaults itself.
    Deployment() = {};
    ShellMain() = {};
    ProgramWindows() = {};
    MyLogin() = {};
}

}  // namespace
}  // namespace korvath::test
