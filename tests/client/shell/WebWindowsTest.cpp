// The popup web window and the help page over the scripted browser.
#include "ShellFixture.h"
#include "client/shell/ExitDialogWindow.h"
#include "client/shell/WebPopup.h"
#include "client/shell/frmpicHelp0.h"
#include "client/shell/webapi/PageAddress.h"
#include "client/shell/webapi/PageLoadState.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/foregroundapi/ForegroundService.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/iButton.h"
#include "platform/clock/FakeClock.h"
#include "platform/web/ScriptedWebBrowser.h"
#include "testkit/net/EventWait.h"

#include <QLabel>

namespace korvath::test {
namespace {

using platform::ScriptedWebBrowser;

TEST(PageAddress, TheTickJoinsWithTheRightMarkAsSignedDecimal) {
    const struct {
        const char* address;
        uint32_t tick;
        const char* expected;
    } cases[] = {
        {"http://h/battle/team_c/mymatch.php?k=T", 5, "http://h/battle/team_c/mymatch.php?k=T&t=5"},
        {"http://h/p", 5, "http://h/p?t=5"},
        {"http://h/p", 3000000000u, "http://h/p?t=-1294967296"},
        {"http://h/a?", 0, "http://h/a?&t=0"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithTick(QLatin1String(c.address), c.tick), QLatin1String(c.expected));
}

TEST(PageLoadState, AFailureIsFinalUntilTheNextLoad) {
    const struct {
        const char* events;  // a arrival, f failure
        const char* state;
    } cases[] = {{"", "1"}, {"a", "2"}, {"f", "3"}, {"fa", "3"}, {"af", "3"}, {"aa", "2"}, {"ff", "3"}};
    for (const auto& c : cases) {
        PageLoadState state;
        state.Start();
        for (const char* e = c.events; *e; ++e) (*e == 'a') ? state.Arrived() : state.Failed();
        EXPECT_EQ(state.Tag(), QLatin1String(c.state)) << c.events;
        EXPECT_EQ(state.ShowsPage(), state.Tag() == QLatin1String("2"));
    }
}

// Counts the activations a widget hears, before any other filter of it.
struct ActivationsHeard final : QObject {
    explicit ActivationsHeard(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
    ~ActivationsHeard() override { widget_.removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::WindowActivate;
        return false;
    }
    int count = 0;

private:
    QWidget& widget_;
};

class WebWindows : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ScriptedWebBrowser::Install();
        popup = new WebPopup(main.get(), QStringLiteral("127.0.0.1:8080"));
    }
    void TearDown() override {
        platform::SetWebBrowserFactory({});
        frmWeb::Reset();
        ShellFixture::TearDown();
    }
    ScriptedWebBrowser* Browser() { return ScriptedWebBrowser::Made().isEmpty() ? nullptr : ScriptedWebBrowser::Made().last(); }

    platform::FakeClock clock{3000000000u};
    WebPopup* popup = nullptr;
};

TEST_F(WebWindows, ThePopupSizesItselfAroundThePageAndShowsAtOnce) {
    frmWeb::Display(1305, 1680, 850, 500, QStringLiteral("http://127.0.0.1:8080/battle/team_c/mymatch.php?k=T"),
                    QStringLiteral("/battle/team_c/mymatch.php?k="), QStringLiteral("我的赛事"));
    EXPECT_TRUE(popup->isVisible()) << "the window shows before its page";
    EXPECT_EQ(popup->geometry(), QRect(87, 112, 870, 540));
    ASSERT_NE(popup->Browser(), nullptr);
    EXPECT_EQ(popup->Browser()->geometry(), QRect(10, 30, 850, 500));
    EXPECT_FALSE(popup->Browser()->isVisible());
    const QWidget* close = popup->CloseButton();
    EXPECT_EQ(close->geometry().right(), 870 - 6 - 1);
    EXPECT_EQ(close->y(), 4);
    EXPECT_EQ(popup->Title()->geometry(), QRect((850 - 265) / 2, 4, 265, 25));
    EXPECT_EQ(popup->Title()->text(), QStringLiteral("我的赛事"));
    EXPECT_EQ(popup->property("Tag").toString(), QStringLiteral("/battle/team_c/mymatch.php?k="));
    EXPECT_EQ(Browser()->Loaded(),
              QStringList{QStringLiteral("http://127.0.0.1:8080/battle/team_c/mymatch.php?k=T&t=-1294967296")});
    // The outline: the corner pieces cut the corners, the rest is the window.
    const QRegion outline = popup->mask();
    EXPECT_FALSE(outline.contains(QPoint(0, 0)));
    EXPECT_FALSE(outline.contains(QPoint(869, 539)));
    EXPECT_TRUE(outline.contains(QPoint(5, 0)));
    EXPECT_TRUE(outline.contains(QPoint(435, 270)));
    EXPECT_TRUE(outline.contains(QPoint(869, 270)));
}

// The main window's activation reaches every window shown inside it, the
// popup too; none comes forward for it, so the exit dialog opened over the
// popup stays above it.
TEST_F(WebWindows, TheMainWindowsActivationBringsNoWindowInsideItForward) {
    ProgramWindows().FormOpen.insert(QStringLiteral("frmmain"), true);
    frmWeb::Display(1305, 1680, 850, 500, QStringLiteral("http://127.0.0.1:8080/ad.php"), QString(), QString());
    MainTimers timers;
    auto* exit = new ExitDialogWindow(main.get(), timers);
    exit->Display();
    ASSERT_TRUE(popup->isVisible() && exit->isVisible());
    QStringList fronted;
    Foreground() = {};
    Foreground().bringToFront = [&fronted](QWidget* window) { fronted << window->objectName(); };

    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(testkit::WaitUntil([&] { return elsewhere.isActiveWindow(); }));
    ActivationsHeard heard(*popup);
    main->activateWindow();
    ASSERT_TRUE(testkit::WaitUntil([&] { return main->isActiveWindow(); }));
    EXPECT_TRUE(heard.count > 0 && IsSubFormClassed(popup)) << "the popup, a table window, hears the activation";
    EXPECT_TRUE(fronted.isEmpty()) << fronted.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(main->childAt(exit->geometry().center()), exit);
    Foreground() = {};
}

TEST_F(WebWindows, BothWindowsShowThePageOnlyInStateTwo) {
    const struct {
        const char* events;
        const char* state;
        bool shown;
    } cases[] = {{"", "1", false}, {"a", "2", true}, {"fa", "3", false}, {"af", "3", false}};
    frmpicHelp0 help;
    help.SetWebHost(QStringLiteral("127.0.0.1:8080"));
    for (const auto& c : cases) {
        frmWeb::Display(0, 0, 480, 390, QStringLiteral("http://127.0.0.1:8080/battle/report/index.php?username=u"),
                        QStringLiteral("report"), QString());
        ScriptedWebBrowser* web = ScriptedWebBrowser::Made().first();
        help.ShutDown();
        help.Display(1);
        ScriptedWebBrowser* helpWeb = ScriptedWebBrowser::Made().last();
        ASSERT_NE(web, helpWeb);
        for (const char* e = c.events; *e; ++e) {
            for (ScriptedWebBrowser* b : {web, helpWeb}) (*e == 'a') ? b->Arrive() : b->Fail();
        }
        EXPECT_EQ(popup->NavigationState(), QLatin1String(c.state)) << c.events;
        EXPECT_EQ(popup->Browser()->property("Tag").toString(), QLatin1String(c.state));
        EXPECT_EQ(popup->Browser()->isVisible(), c.shown) << c.events;
        EXPECT_EQ(help.NavigationState(), QLatin1String(c.state)) << c.events;
        EXPECT_EQ(help.Cover()->property("Tag").toString(), QLatin1String(c.state));
        EXPECT_EQ(help.Cover()->isVisible(), QLatin1String(c.state) == QLatin1String("3")) << c.events;
        if (*c.events) {
            EXPECT_EQ(help.Browser()->isVisible(), c.shown) << c.events;
        }
    }
}

TEST_F(WebWindows, AnotherPageReplacesTheOneShownAndAClosedPageLoadsAnew) {
    frmWeb::Display(0, 0, 600, 420, QStringLiteral("http://127.0.0.1:8080/battle/user/win_client.php?jobid=3"),
                    QStringLiteral("/battle/user/win_client.php?jobid="), QStringLiteral("获奖名单"));
    Browser()->Arrive();
    clock.Advance(10);
    frmWeb::Display(0, 0, 850, 500, QStringLiteral("http://127.0.0.1:8080/battle/battlelist_c/index2.php?id=3"),
                    QStringLiteral("/battle/battlelist_c/index2.php?id="), QStringLiteral("对战列表"));
    EXPECT_EQ(popup->size(), QSize(870, 540));
    EXPECT_FALSE(popup->Browser()->isVisible()) << "the old page stays hidden until the new one arrives";
    frmWeb::ShutDown();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(frmWeb::Tag(), QStringLiteral("/battle/battlelist_c/index2.php?id=")) << "hiding keeps the key";
    clock.Advance(10);
    frmWeb::Display(0, 0, 850, 500, QStringLiteral("http://127.0.0.1:8080/battle/battlelist_c/index2.php?id=3"),
                    QStringLiteral("/battle/battlelist_c/index2.php?id="), QStringLiteral("对战列表"));
    EXPECT_EQ(Browser()->Loaded(),
              QStringList({QStringLiteral("http://127.0.0.1:8080/battle/user/win_client.php?jobid=3&t=-1294967296"),
                           QStringLiteral("http://127.0.0.1:8080/battle/battlelist_c/index2.php?id=3&t=-1294967286"),
                           QStringLiteral("http://127.0.0.1:8080/battle/battlelist_c/index2.php?id=3&t=-1294967276")}));
    EXPECT_EQ(ScriptedWebBrowser::Made().size(), 1) << "one browser for the window's life";
}

TEST_F(WebWindows, PagesKeepTheTokenOnTheHostAndStartNothingElse) {
    frmWeb::Display(0, 0, 941, 560, QStringLiteral("http://127.0.0.1:8080/battle/sign/5.html?k=T0K3N"),
                    QStringLiteral("报名3"), QStringLiteral("比赛报名"));
    ScriptedWebBrowser* web = Browser();
    EXPECT_TRUE(web->PageNavigates(QUrl(QStringLiteral("http://127.0.0.1:8080/battle/sign/done.html"))));
    web->Click();
    EXPECT_FALSE(web->PageNavigates(QUrl(QStringLiteral("http://127.0.0.1:9090/elsewhere/?a=1"))));
    for (const char* refused : {"file:///x", "javascript:alert(1)", "data:text/html,hi", "mailto:help@korvath.test"})
        EXPECT_FALSE(web->PageNavigates(QUrl(QLatin1String(refused)))) << refused;
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://127.0.0.1:9090/elsewhere/?a=1")}) << "as written";
    EXPECT_EQ(popup->NavigationState(), QStringLiteral("1")) << "a refusal is no failure";
    ASSERT_EQ(log.filter(QStringLiteral("refused")).size(), 4) << log.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : log) EXPECT_FALSE(line.contains(QStringLiteral("k="))) << line.toStdString();
    EXPECT_EQ(popup->Browser()->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(WebWindows, TheHelpPageOpensInPlaceAndTheAwardPageFillsTheArea) {
    frmpicHelp0 help;
    help.SetWebHost(QStringLiteral("127.0.0.1:8080"));
    help.Display(1);
    ScriptedWebBrowser* web = ScriptedWebBrowser::Made().last();
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(pageArea->isVisible());
    EXPECT_EQ(help.geometry(), QRect(0, 0, 969, 522));
    EXPECT_EQ(help.Browser()->geometry(), QRect(70, 70, 825, 375));
    EXPECT_EQ(web->Loaded(), QStringList{QStringLiteral("http://127.0.0.1:8080/battle/help/?t=-1294967296")});
    web->Arrive();
    help.Display(2);
    EXPECT_EQ(help.Browser()->geometry(), QRect(0, 0, 969, 522));
    EXPECT_EQ(web->Loaded().size(), 1) << "while shown, no new page";
    EXPECT_TRUE(help.Browser()->isVisible()) << "the help page stays shown in the grown frame";
    EXPECT_EQ(mainCalls, QStringList({QStringLiteral("back 1"), QStringLiteral("back 1")}));

    help.ShutDown();
    EXPECT_FALSE(help.isVisible());
    EXPECT_FALSE(pageArea->isVisible()) << "no page is current";
    help.Display(2);
    EXPECT_EQ(web->Loaded().last(), QStringLiteral("http://127.0.0.1:8080/battle/award/award.html"));
    EXPECT_TRUE(help.Browser()->isVisible()) << "the previous page shows until the award page arrives";
    web->Fail();
    EXPECT_FALSE(help.Browser()->isVisible());
    EXPECT_TRUE(help.Cover()->isVisible());
    help.Display(7);
    EXPECT_EQ(web->Loaded().size(), 2) << "other indexes do nothing";

    QWidget roomPage;
    ShellMain().CurPage = &roomPage;
    help.ShutDown();
    EXPECT_TRUE(pageArea->isVisible()) << "a current room page keeps the area";
    help.Display(1);
    EXPECT_EQ(help.NavigationState(), QStringLiteral("1")) << "the next opening loads anew";
    EXPECT_EQ(web->Loaded().size(), 3);
    ShellMain().CurPage = nullptr;
}

}  // namespace
}  // namespace korvath::test
