#include "client/app/MainPanelActions.h"
#include "client/catalog/LoginGrants.h"

#include "client/net/MessageCatalog.h"
#include "client/net/NW_clsNetWork.h"
#include "client/net/NetState.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/shellmain/MainPanelView.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"
#include "client/social/MyWarTeam.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "platform/net/FakeSocketControl.h"
#include "testkit/common/TestApplication.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QVariant>
#include <gtest/gtest.h>

namespace korvath::test {
namespace {

// What the doubles saw, in order: "frmfriend.Display", "frmwar3key.Display(999999,999999)" …
QStringList& Calls() {
    static QStringList calls;
    return calls;
}

// A window of another subsystem as the panel reaches it by name.
class RecordingForm final : public QObject {
    Q_OBJECT

public:
    explicit RecordingForm(const char* name) : name_(QLatin1String(name)) {
        setProperty("visible", false);
        ProgramWindows().Forms.insert(name_, this);
        ProgramWindows().FormOpen.insert(name_, true);
    }
    Q_INVOKABLE void Display() { Record(QStringLiteral("Display"), true); }
    Q_INVOKABLE void Display(int x, int y) { Record(QStringLiteral("Display(%1,%2)").arg(x).arg(y), true); }
    Q_INVOKABLE void Display(int16_t index) { Record(QStringLiteral("Display(%1)").arg(index), true); }
    Q_INVOKABLE void ShutDown() { Record(QStringLiteral("ShutDown"), false); }
    Q_INVOKABLE bool OutsideMain() const { return property("outside").toBool(); }

private:
    void Record(const QString& call, bool shown) {
        Calls() << name_ + QLatin1Char('.') + call;
        setProperty("visible", shown);
    }
    QString name_;
};

// The popup web window, recording what it is asked to show.
class RecordingWeb final : public QObject, public WebWindow {
public:
    RecordingWeb() {
        setProperty("visible", false);
        ProgramWindows().Forms.insert(QStringLiteral("frmweb"), this);
        ProgramWindows().FormOpen.insert(QStringLiteral("frmweb"), true);
    }
    void ShowPage(const WebPopupRequest& request) override {
        shown << request;
        setProperty("visible", true);
    }
    void HidePage() override {
        Calls() << QStringLiteral("frmweb.ShutDown");
        setProperty("visible", false);
    }
    QList<WebPopupRequest> shown;
};

class FakePanelView final : public MainPanelView {
public:
    bool WarTeamPanelShown() const override { return warTeam; }
    void SetWarTeamPanelShown(bool shown) override { warTeam = shown; }
    bool StatisticsPanelShown() const override { return statistics; }
    void ShowStatisticsPanelAt(int left, int top) override {
        statistics = true;
        statisticsAt = QPoint(left, top);
    }
    void HideStatisticsPanel() override { statistics = false; }
    bool HeadStripShown() const override { return strip; }
    void ShowHeadStrip() override { strip = true; }
    QString HeadStripTag() const override { return stripTag; }
    void SetHeadStrip(const QString& tag, const QString& skinPath) override {
        stripTag = tag;
        stripPicture = skinPath;
    }
    void PressHeadStrip() override { stripOffset = 1; }
    void ReleaseHeadStrip() override { stripOffset = 0; }
    bool HasTrayIcon() const override { return tray; }
    void HideWindow() override { window = QStringLiteral("hidden"); }
    void MinimiseWindow() override { window = QStringLiteral("minimised"); }

    bool warTeam = false;
    bool statistics = false;
    QPoint statisticsAt;
    bool strip = false;
    QString stripTag = QStringLiteral("1");
    QString stripPicture;
    int stripOffset = 0;
    bool tray = true;
    QString window;
};

class PanelActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TestApplication();
        ShellMain() = {};
        ProgramWindows() = {};
        MyLogin() = {};
        ProgramWindows().MainWidth = 15360;
        ProgramWindows().MainHeight = 10860;
        ShellMain().MyInfo.account = QStringLiteral("tester_1");
        ShellMain().MyInfo.chatId = 16909060;
        ShellMain().MyInfo.playerinfo.number = 1234567;
        MyWarTeam() = {};
        Calls().clear();
        frmWeb::Reset();
        SetMessageBoxPool([this](const MsgBoxRequest& box) { boxes << box; });
        SetUrlOpenerHook([this](const QString& address) {
            opened << address;
            return true;
        });
        SetLogSink([this](const QString& line) { log << line; });
        mainwindow::MainWindowCalls calls;
        calls.HideWarTeamPanel = [this] { view.warTeam = false; };
        mainwindow::Install(std::move(calls));
    }
    void TearDown() override {
        SetMessageBoxPool({});
        SetUrlOpenerHook({});
        SetLogSink(nullptr);
        mainwindow::Install({});
        frmWeb::Reset();
        Net() = {};
        ShellMain() = {};
        ProgramWindows() = {};
        MyLogin() = {};
    }

    FakePanelView view;
    MainPanelActions panel{view, QStringLiteral("127.0.0.1:8080"),
                           PanelWebLinks{[] { return QStringLiteral("TOKEN"); },
                                         [](const QString& text) { return QStringLiteral("R(%1)").arg(text); }}};
    QList<MsgBoxRequest> boxes;
    QStringList opened;
    QStringList log;
};

TEST_F(PanelActionsTest, TitleButtonsOpenAndCloseTheirWindows) {
    RecordingWeb web;
    RecordingForm friends("frmfriend"), setPath("frmsetpath"), keys("frmwar3key"), help("frmpichelp0");

    panel.iButTitle_Click(0);
    EXPECT_TRUE(view.warTeam);
    web.setProperty("visible", true);
    panel.iButTitle_Click(0);
    EXPECT_FALSE(view.warTeam);
    EXPECT_TRUE(web.property("visible").toBool()) << "the panel button leaves the popup alone";

    view.warTeam = true;
    panel.iButTitle_Click(1);
    EXPECT_FALSE(view.warTeam);
    EXPECT_FALSE(web.property("visible").toBool());
    panel.iButTitle_Click(1);
    EXPECT_EQ(Calls(), QStringList({"frmfriend.Display", "frmfriend.ShutDown"}));
    // Shown but dragged almost out of the main window: the click brings it back.
    friends.setProperty("visible", true);
    friends.setProperty("outside", true);
    panel.iButTitle_Click(1);
    EXPECT_EQ(Calls().last(), QStringLiteral("frmfriend.Display"));

    Calls().clear();
    setPath.setProperty("visible", true);
    panel.iButTitle_Click(2);
    EXPECT_EQ(Calls(), QStringList({"frmsetpath.ShutDown", "frmwar3key.ShutDown"}));
    panel.iButTitle_Click(2);
    panel.iButTitle_Click(2);
    EXPECT_EQ(Calls().mid(2), QStringList({"frmwar3key.Display(999999,999999)", "frmsetpath.ShutDown", "frmwar3key.ShutDown"}));

    Calls().clear();
    panel.iButTitle_Click(4);
    panel.iButTitle_Click(4);
    EXPECT_EQ(Calls(), QStringList({"frmpichelp0.Display(1)", "frmpichelp0.ShutDown"}));
}

TEST_F(PanelActionsTest, ReportAndMyMatchesPagesShareThePopup) {
    RecordingWeb web;
    panel.iButTitle_Click(3);
    ASSERT_EQ(web.shown.size(), 1);
    EXPECT_EQ(web.shown[0].url, QStringLiteral("http://127.0.0.1:8080/battle/report/index.php?username=R(tester_1)&uid=1234567"));
    EXPECT_EQ(web.shown[0].tag, QLatin1String(MainPanelActions::kReportKey));
    EXPECT_EQ(QPoint(web.shown[0].x, web.shown[0].y), QPoint(4080, 3180));
    EXPECT_EQ(QSize(web.shown[0].w, web.shown[0].h), QSize(480, 390));
    EXPECT_TRUE(web.shown[0].title.isEmpty());

    panel.iButLead_Click();
    ASSERT_EQ(web.shown.size(), 2) << "over the report page, my matches replaces it";
    EXPECT_EQ(web.shown[1].url, QStringLiteral("http://127.0.0.1:8080/battle/team_c/mymatch.php?k=TOKEN"));
    EXPECT_EQ(web.shown[1].tag, QStringLiteral("/battle/team_c/mymatch.php?k="));
    EXPECT_EQ(QPoint(web.shown[1].x, web.shown[1].y), QPoint(1305, 2355));
    EXPECT_EQ(QSize(web.shown[1].w, web.shown[1].h), QSize(850, 500));
    EXPECT_EQ(web.shown[1].title, QStringLiteral("我的赛事"));
    panel.iButLead_Click();
    EXPECT_EQ(web.shown.size(), 2);
    EXPECT_FALSE(web.property("visible").toBool()) << "a second click closes it";

    panel.iButTitle_Click(3);
    panel.iButTitle_Click(3);
    EXPECT_EQ(web.shown.size(), 3);
    EXPECT_FALSE(web.property("visible").toBool());
    for (const QString& line : log) EXPECT_FALSE(line.contains(QStringLiteral("?k="))) << line.toStdString();
}

TEST_F(PanelActionsTest, WarTeamPanelButtons) {
    RecordingForm create("frmcreatewarteam"), directory("frmwarteam"), chat("frmwarchat");
    Net() = {};
    RegisterMessageTables(Net().tables);
    platform::FakeSocketControl* socket = nullptr;
    Net().ChatNet = std::make_shared<NW_clsNetWork>(Net().tables, [&socket](int protocol) {
        auto fake = std::make_unique<platform::FakeSocketControl>(protocol);
        socket = fake.get();
        return fake;
    });
    Net().ChatNet->Connect(QStringLiteral("127.0.0.1"), 7000, platform::SocketControl::kUdp);

    struct Case {
        int32_t teamId;
        int16_t button;
        QString call;     // the window called, or empty
        QString box;      // the box shown, or empty
        int32_t kind, layout;
    };
    const Case cases[] = {
        {0, 0, "frmcreatewarteam.Display", "", 0, 0},
        {-3, 3, "", "您还没有加入战队!", 101, 2},
        {1, 0, "", "对不起,您已经有战队，不能再创建了！", 100, 1},
        {7, 3, "frmwarchat.Display", "", 0, 0},
        {0, 2, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        Calls().clear();
        boxes.clear();
        MyWarTeam().TeamId = c.teamId;
        view.warTeam = true;
        panel.iButWarTeam_Click(c.button);
        const std::string what = "team " + std::to_string(c.teamId) + " button " + std::to_string(c.button);
        EXPECT_FALSE(view.warTeam) << what;
        EXPECT_EQ(Calls(), c.call.isEmpty() ? QStringList() : QStringList{c.call}) << what;
        ASSERT_EQ(boxes.size(), c.box.isEmpty() ? 0 : 1) << what;
        if (!c.box.isEmpty()) {
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].mmType, c.kind);
            EXPECT_EQ(boxes[0].sType, c.layout);
            EXPECT_TRUE(boxes[0].Tag.isEmpty());
        }
    }

    Calls().clear();
    view.warTeam = true;
    ASSERT_NE(socket, nullptr);
    socket->sent.clear();
    panel.iButWarTeam_Click(1);
    EXPECT_EQ(Calls(), QStringList({"frmwarteam.Display"}));
    EXPECT_FALSE(view.warTeam);
    ASSERT_EQ(socket->sent.size(), 1);
    // chat id, team number 0, an empty name in its 16-byte field, page 1
    const QByteArray body = QByteArray::fromHex("04030201 00000000") + QByteArray(1, '\0') + QByteArray(15, ' ') +
                            QByteArray::fromHex("0100");
    EXPECT_TRUE(socket->sent[0].endsWith(body)) << socket->sent[0].toHex().toStdString();
}

TEST_F(PanelActionsTest, HeadPictureAndItsStrip) {
    RecordingWeb web;
    panel.imgHead_Click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("对不起,只有VIP才能上传头像"));
    EXPECT_EQ(boxes[0].mmType, 101);
    EXPECT_EQ(boxes[0].sType, 0);
    EXPECT_EQ(boxes[0].lblCaption, QStringLiteral("成为VIP"));
    EXPECT_EQ(boxes[0].URL, QStringLiteral("http://127.0.0.1:8080/battle/shop/"));
    EXPECT_TRUE(web.shown.isEmpty());

    ShellMain().MyInfo.playerinfo.vip = 2;
    panel.imgTakeHead_Click();
    ASSERT_EQ(web.shown.size(), 1);
    EXPECT_EQ(web.shown[0].url, QStringLiteral("http://127.0.0.1:8080/battle/user/myhead.php?k=TOKEN"));
    EXPECT_EQ(QPoint(web.shown[0].x, web.shown[0].y), QPoint(4778, 4230));
    EXPECT_EQ(QSize(web.shown[0].w, web.shown[0].h), QSize(387, 160));
    EXPECT_EQ(web.shown[0].title, QStringLiteral("头像上传"));
    ShellMain().MyInfo.playerinfo.vip = 0;
    panel.imgHead_Click();
    EXPECT_FALSE(web.property("visible").toBool()) << "an open upload page closes whatever the VIP flag";
    EXPECT_EQ(boxes.size(), 1);

    panel.imgHead_MouseMove();
    EXPECT_TRUE(view.strip);
    panel.imgTakeHead_MouseMove();
    EXPECT_EQ(view.stripTag, QStringLiteral("2"));
    EXPECT_EQ(view.stripPicture, QStringLiteral("frmmain\\imgTakeHead2.gif"));
    panel.imgTakeHead_MouseDown();
    EXPECT_EQ(view.stripOffset, 1);
    panel.imgTakeHead_MouseUp();
    EXPECT_EQ(view.stripOffset, 0);
    view.strip = false;  // the background hid it; its tag stays "2"
    panel.imgHead_MouseMove();
    EXPECT_TRUE(view.strip);
    EXPECT_EQ(view.stripTag, QStringLiteral("1"));
    EXPECT_EQ(view.stripPicture, QStringLiteral("frmmain\\imgTakeHead1.gif"));
}

TEST_F(PanelActionsTest, LinksStatisticsAndWindowButtons) {
    RecordingForm exit("frmexit");
    panel.imglogoplay_Click();
    for (int16_t index : {0, 1, 2}) panel.lbskip_Click(index);
    EXPECT_EQ(opened, QStringList({"http://127.0.0.1:8080/battle", "http://127.0.0.1:8080/battle/guid/guid.php",
                                   "http://127.0.0.1:8080/battle/guid/guid2.php"}));

    panel.iBuPlayerInfo_Click();
    EXPECT_TRUE(view.statistics);
    EXPECT_EQ(view.statisticsAt, QPoint(690, 145));
    view.statisticsAt = QPoint(3, 4);  // moved elsewhere
    panel.iBuPlayerInfo_Click();
    EXPECT_FALSE(view.statistics);
    panel.iBuPlayerInfo_Click();
    EXPECT_EQ(view.statisticsAt, QPoint(690, 145));

    panel.iButImp_Click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("对不起，暂没开通此功能！"));
    EXPECT_EQ(boxes[0].mmType, 101);
    EXPECT_EQ(boxes[0].sType, 2);

    panel.iButMin_Click();
    EXPECT_EQ(view.window, QStringLiteral("hidden"));
    view.tray = false;
    panel.iButMin_Click();
    EXPECT_EQ(view.window, QStringLiteral("minimised")) << "without a tray icon the window could not come back";

    panel.iButClose_Click();
    EXPECT_EQ(Calls(), QStringList({"frmexit.Display"}));
}

TEST_F(PanelActionsTest, WindowsNotLoadedGiveOneLogLineEach) {
    panel.iButClose_Click();
    panel.iButTitle_Click(1);
    panel.iButWarTeam_Click(0);
    panel.iButLead_Click();
    ASSERT_EQ(log.size(), 4) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("frmexit")));
    EXPECT_TRUE(log[1].contains(QStringLiteral("frmfriend")));
    EXPECT_TRUE(log[2].contains(QStringLiteral("frmcreatewarteam")));
    EXPECT_TRUE(log[3].contains(QStringLiteral("frmWeb")));
    for (const QString& line : log) EXPECT_FALSE(line.contains(QStringLiteral("TOKEN")));
}

TEST_F(PanelActionsTest, OnlyAbsoluteWebAddressesReachTheOpener) {
    for (const char* address : {"file:///etc/passwd", "javascript:x", "C:\\a.exe", "/battle", "ftp://h/x"}) {
        EXPECT_FALSE(OpenUrl(QLatin1String(address))) << address;
    }
    EXPECT_TRUE(opened.isEmpty());
}

}  // namespace
}  // namespace korvath::test

#include "PanelActionsTest.moc"
