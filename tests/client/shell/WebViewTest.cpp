// The web windows over the real engine, against the stand-in web host and a
// second host of another origin.
#include "ShellFixture.h"
#include "WhiteCorners.h"
#include "client/shell/WebPopup.h"
#include "client/shell/frmpicHelp0.h"
#include "client/shell/webapi/frmWeb.h"
#include "platform/web/WebBrowser.h"
#include "platform/webengine/WebEngineBrowser.h"
#include "testkit/net/EventWait.h"
#include "testkit/web/PlatformPages.h"
#include "testkit/web/WebHost.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace korvath::test {
namespace {

constexpr int kPageWaitMs = 60000;

class WebView : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(web.Listen());
        ASSERT_TRUE(other.Listen());
        home = QStringLiteral("127.0.0.1:%1").arg(web.Port());
        otherHome = QStringLiteral("127.0.0.1:%1").arg(other.Port());
        fault = testkit::ServePlatformPages(web, otherHome);
        testkit::ServeOtherOrigin(other);
        popup = new WebPopup(main.get(), home);
    }
    void TearDown() override {
        frmWeb::Reset();
        ShellFixture::TearDown();
    }
    QString Page(const QString& path) const { return QStringLiteral("http://") + home + path; }
    static void Run(QWidget* browser, const QString& script) {
        qobject_cast<QWebEngineView*>(browser)->page()->runJavaScript(script);
    }
    // Clicks the link `id` of the page shown in `browser`.
    static void ClickLink(QWidget* browser, const char* id) {
        Run(browser, QStringLiteral("document.getElementById('%1').click();").arg(QLatin1String(id)));
    }
    // A user's click on the link `id`: a real mouse press and release on the
    // page, as a click from a script may not open a window.
    static bool UserClicksLink(QWidget* browser, const char* id) {
        auto* view = qobject_cast<QWebEngineView*>(browser);
        QPoint at(-1, -1);
        view->page()->runJavaScript(
            QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                           "return [Math.round(r.left+r.width/2),Math.round(r.top+r.height/2)];})()")
                .arg(QLatin1String(id)),
            [&at](const QVariant& place) {
                const QVariantList xy = place.toList();
                if (xy.size() == 2) at = QPoint(xy[0].toInt(), xy[1].toInt());
            });
        if (!testkit::WaitUntil([&] { return at.x() >= 0; }, kPageWaitMs)) return false;
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
        return true;
    }
    bool Requested(const testkit::WebHost& host, const QString& start) {
        return testkit::WaitUntil([&] { return !host.Requests().filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start))).isEmpty(); },
                                  kPageWaitMs);
    }
    bool WaitState(const std::function<QString()>& state, const char* wanted) {
        return testkit::WaitUntil([&] { return state() == QLatin1String(wanted); }, kPageWaitMs);
    }

    testkit::WebHost web;
    testkit::WebHost other;
    QString home;
    QString otherHome;
    std::shared_ptr<testkit::PageFault> fault;
    WebPopup* popup = nullptr;
};

// The program's one preparation for its pages (PrepareWebEngine, which this
// test program runs before its application object as the client does)
// leaves the engine as the browser every window gets.
TEST(WebEnginePreparation, InstallsTheEnginesBrowser) {
    QWidget owner;
    platform::WebBrowser* browser = platform::CreateWebBrowser(&owner, {});
    EXPECT_NE(qobject_cast<QWebEngineView*>(browser->Widget()), nullptr);
}

// Chromium composites in software, whatever else the user gives it: its
// compositor on a machine without a GPU kept a core busy.
TEST(WebEnginePreparation, CompositesInSoftwareAndKeepsTheUsersChromiumFlags) {
    EXPECT_TRUE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").startsWith("--disable-gpu"));
    const QByteArray before = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const struct {
        const char* own;
        QByteArray flags;
    } cases[] = {{"", "--disable-gpu"}, {"  --lang=zh-CN --force-dark-mode ", "--disable-gpu --lang=zh-CN --force-dark-mode"}};
    for (const auto& c : cases) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", c.own);
        platform::UseSoftwareWebRendering();
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), c.flags) << c.own;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", before);
}

TEST_F(WebView, PagesArriveAndFailuresLeaveTheBackground) {
    frmWeb::Display(1305, 1680, 850, 500, Page(QStringLiteral("/battle/team_c/mymatch.php?k=100-200-300")),
                    QStringLiteral("/battle/team_c/mymatch.php?k="), QStringLiteral("我的赛事"));
    Save(*popup, "web_popup_loading");
    EXPECT_EQ(PaleCorners(*popup), "") << "web_popup_loading";
    ASSERT_TRUE(WaitState([&] { return popup->NavigationState(); }, "2"));
    EXPECT_TRUE(popup->Browser()->isVisible());
    // The page's picture from the other origin: its request names only our origin.
    ASSERT_TRUE(Requested(other, QStringLiteral("GET /elsewhere/logo.png")));
    const int logo = other.Requests().indexOf(QStringLiteral("GET /elsewhere/logo.png"));
    EXPECT_EQ(other.Referrers().value(logo), QStringLiteral("http://%1/").arg(home));
    for (const QString& referrer : other.Referrers()) EXPECT_FALSE(referrer.contains(QStringLiteral("k="))) << referrer.toStdString();
    EXPECT_EQ(popup->Browser()->contextMenuPolicy(), Qt::NoContextMenu);
    testkit::RunEventsFor(300);
    Save(*popup, "web_popup_report");
    EXPECT_EQ(PaleCorners(*popup), "") << "web_popup_report";

    *fault = testkit::PageFault::NotFound;
    frmWeb::Display(0, 0, 480, 390, Page(QStringLiteral("/battle/report/index.php?username=x&uid=1")),
                    QStringLiteral("report"), QString());
    ASSERT_TRUE(WaitState([&] { return popup->NavigationState(); }, "3")) << "404";
    EXPECT_FALSE(popup->Browser()->isVisible());
    Save(*popup, "web_popup_failed");
    EXPECT_EQ(PaleCorners(*popup), "") << "web_popup_failed";

    *fault = testkit::PageFault::Cut;
    frmWeb::Display(0, 0, 480, 390, Page(QStringLiteral("/battle/report/index.php?username=x&uid=2")),
                    QStringLiteral("report"), QString());
    EXPECT_TRUE(WaitState([&] { return popup->NavigationState(); }, "3")) << "cut";

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 nobody = closed.serverPort();
    closed.close();
    frmWeb::Display(0, 0, 480, 390, QStringLiteral("http://127.0.0.1:%1/battle/report/index.php").arg(nobody),
                    QStringLiteral("report"), QString());
    EXPECT_TRUE(WaitState([&] { return popup->NavigationState(); }, "3")) << "refused";

    *fault = testkit::PageFault::None;
    frmWeb::Display(0, 0, 941, 560, Page(QStringLiteral("/battle/sign/5.html?k=100-200-300")), QStringLiteral("报名3"),
                    QStringLiteral("比赛报名"));
    ASSERT_TRUE(WaitState([&] { return popup->NavigationState(); }, "2"));
    testkit::RunEventsFor(300);
    Save(*popup, "web_popup_sign_up");
    EXPECT_EQ(PaleCorners(*popup), "") << "web_popup_sign_up";
}

TEST_F(WebView, TheHelpPagesLinksStayGoOutsideOrAreRefused) {
    frmpicHelp0 help;
    help.SetWebHost(home);
    help.Display(1);
    ASSERT_TRUE(WaitState([&] { return help.NavigationState(); }, "2"));
    EXPECT_TRUE(help.Browser()->isVisible()) << "a failing inner frame leaves the page shown";
    ASSERT_TRUE(Requested(web, QStringLiteral("GET /battle/help/missing-frame.html")));
    testkit::RunEventsFor(300);
    Save(help, "help_page");

    // The engine stops some of these itself (a local file, a data: page, a
    // script's click without the user); the user's own clicks reach our rule.
    for (const char* refused : {"file", "mail", "script", "data"}) {
        ClickLink(help.Browser(), refused);
        ASSERT_TRUE(UserClicksLink(help.Browser(), refused)) << refused;
    }
    ASSERT_TRUE(UserClicksLink(help.Browser(), "other"));
    ASSERT_TRUE(testkit::WaitUntil([&] { return !opened.isEmpty(); }, kPageWaitMs));
    ASSERT_TRUE(UserClicksLink(help.Browser(), "blank"));
    ASSERT_TRUE(testkit::WaitUntil([&] { return opened.size() == 2; }, kPageWaitMs));
    EXPECT_EQ(opened, QStringList({QStringLiteral("http://%1/elsewhere/").arg(otherHome),
                                   QStringLiteral("http://%1/elsewhere/?from=blank").arg(otherHome)}));
    EXPECT_FALSE(other.Requests().contains(QStringLiteral("GET /elsewhere/"))) << "nothing off-host loads in the view";
    EXPECT_EQ(help.NavigationState(), QStringLiteral("2")) << "refusals are no failure";
    ClickLink(help.Browser(), "own");
    ASSERT_TRUE(Requested(web, QStringLiteral("GET /battle/help/faq.html")));
    // A scheme the engine does not load itself (mailto:) it refuses by policy,
    // never handing it to the desktop.
    EXPECT_EQ(qobject_cast<QWebEngineView*>(help.Browser())->page()->settings()->unknownUrlSchemePolicy(),
              QWebEngineSettings::DisallowUnknownUrlSchemes);
    EXPECT_EQ(opened.size(), 2) << "nothing but the two off-host links left the view";

    help.ShutDown();
    help.Display(2);
    ASSERT_TRUE(Requested(web, QStringLiteral("GET /battle/award/award.html")));
    ASSERT_TRUE(testkit::WaitUntil([&] { return help.NavigationState() == QLatin1String("2") && help.Browser()->width() == 969; },
                                   kPageWaitMs));
    testkit::RunEventsFor(300);
    Save(help, "award_page");
}

// The main window going to the tray hides the popup with it without closing
// it: the form the user was filling keeps what he typed, and the page is
// neither loaded nor reported again when the main window comes back.
TEST_F(WebView, APopupsFormKeepsWhatTheUserTypedWhileTheMainWindowIsInTheTray) {
    frmWeb::Display(0, 0, 941, 560, Page(QStringLiteral("/battle/sign/5.html?k=100-200-300")), QStringLiteral("报名3"),
                    QStringLiteral("比赛报名"));
    auto* web = popup->findChild<platform::WebBrowser*>();
    ASSERT_NE(web, nullptr);
    int arrivals = 0;
    QObject::connect(web, &platform::WebBrowser::NavigateComplete2, [&] { ++arrivals; });
    ASSERT_TRUE(WaitState([&] { return popup->NavigationState(); }, "2"));
    auto* view = qobject_cast<QWebEngineView*>(popup->Browser());
    const auto team = [view] {
        QString value;
        bool answered = false;
        view->page()->runJavaScript(QStringLiteral("document.getElementsByName('team')[0].value"),
                                    [&](const QVariant& v) {
                                        value = v.toString();
                                        answered = true;
                                    });
        return testkit::WaitUntil([&] { return answered; }, kPageWaitMs) ? value : QString();
    };
    // The user empties the field and types a name, through his input method.
    main->activateWindow();
    view->setFocus();
    bool selected = false;
    view->page()->runJavaScript(QStringLiteral("var f=document.getElementsByName('team')[0];f.focus();f.select();"
                                               "document.activeElement===f"),
                                [&](const QVariant& focused) { selected = focused.toBool(); });
    ASSERT_TRUE(testkit::WaitUntil([&] { return selected && view->focusProxy() && view->focusProxy()->hasFocus(); },
                                   kPageWaitMs));
    const QString typed = QStringLiteral("夜行的猫战队");
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    QApplication::sendEvent(view->focusProxy(), &commit);
    ASSERT_TRUE(testkit::WaitUntil([&] { return team() == typed; }, kPageWaitMs));

    main->hide();
    main->show();
    EXPECT_TRUE(popup->isVisible() && view->isVisible());
    EXPECT_EQ(team(), typed);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(popup->NavigationState(), QStringLiteral("2"));
}

// The windows that hold the views may outlive the event loop, and the engine
// releases its profile after it: each view and its page go when the loop ends.
TEST(WebEngineBrowserEnd, TheViewAndItsPageGoWhenTheEventLoopEnds) {
    QWidget owner;
    const std::unique_ptr<platform::WebBrowser> web(platform::CreateWebBrowser(&owner, {}));
    const QPointer<QWidget> view = web->Widget();
    const QPointer<QWebEnginePage> page = qobject_cast<QWebEngineView*>(view.data())->page();
    ASSERT_TRUE(view && page);
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(web->Widget(), nullptr);
    EXPECT_FALSE(web->Navigate(QStringLiteral("http://127.0.0.1/"))) << "nothing is left to load into";
}

}  // namespace
}  // namespace korvath::test
