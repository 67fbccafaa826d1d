#include "platform/web/NavigationRule.h"

#include "platform/clock/FakeClock.h"
#include "platform/web/OutsideClickGate.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(NavigationRule, PagesStayOnTheirHostsOpenOtherWebAddressesOutsideAndRefuseOtherSchemes) {
    const QUrl loaded(QStringLiteral("http://127.0.0.1:8080/battle/help/?t=5"));
    const QString webHost = QStringLiteral("127.0.0.1:8080");
    const struct {
        const char* target;
        bool mainFrame;
        NavigationVerdict verdict;
    } cases[] = {
        {"http://127.0.0.1:8080/battle/help/faq.html", true, NavigationVerdict::Stay},
        {"HTTP://127.0.0.1:8080/x", true, NavigationVerdict::Stay},
        {"http://127.0.0.1:9090/elsewhere/", true, NavigationVerdict::Outside},
        {"https://127.0.0.1/x", true, NavigationVerdict::Outside},  // port 443
        {"http://127.0.0.1:9090/elsewhere/", false, NavigationVerdict::Stay},
        {"file:///x", true, NavigationVerdict::Refuse},
        {"file:///x", false, NavigationVerdict::Refuse},
        {"mailto:help@korvath.test", true, NavigationVerdict::Refuse},
        {"javascript:alert(1)", true, NavigationVerdict::Refuse},
        {"data:text/html,hello", false, NavigationVerdict::Refuse},
        {"ftp://127.0.0.1:8080/x", true, NavigationVerdict::Refuse},
        {"http:///nohost", true, NavigationVerdict::Refuse},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JudgeNavigation(QUrl(QLatin1String(c.target)), c.mainFrame, loaded, webHost), c.verdict)
            << c.target << " main frame " << c.mainFrame;
    }
}

TEST(NavigationRule, TheLoadedAddressesHostCountsAsHomeAndAPortlessHostMeansPort80) {
    const QUrl ad(QStringLiteral("http://ads.example:81/welcome.html?k=T"));
    EXPECT_EQ(JudgeNavigation(QUrl(QStringLiteral("http://ads.example:81/next")), true, ad, QStringLiteral("web.example")),
              NavigationVerdict::Stay);
    EXPECT_EQ(JudgeNavigation(QUrl(QStringLiteral("http://web.example/battle")), true, ad, QStringLiteral("web.example")),
              NavigationVerdict::Stay);
    EXPECT_EQ(JudgeNavigation(QUrl(QStringLiteral("http://web.example:8000/")), true, ad, QStringLiteral("web.example")),
              NavigationVerdict::Outside);
}

TEST(NavigationRule, ARefusalNamesSchemeAndHostOnly) {
    const QString line = RefusalLine(QUrl(QStringLiteral("http://h.example/p.php?k=secret")));
    EXPECT_TRUE(line.contains(QStringLiteral("http")) && line.contains(QStringLiteral("h.example")));
    EXPECT_FALSE(line.contains(QStringLiteral("k=")) || line.contains(QStringLiteral("p.php")));
}

// A page's move to another site opens the user's browser only from the
// user's click, once per click and soon after it: a page running script,
// redirects or timers opens nothing however often it tries.
TEST(OutsideClickGate, AnOutsideAddressOpensOnlyOncePerClickOfTheUsers) {
    FakeClock clock(0xFFFFF000u);
    QStringList opened, log;
    const WebBrowserSettings settings{QStringLiteral("127.0.0.1:8080"),
                                      [&opened](const QString& address) {
                                          opened << address;
                                          return true;
                                      },
                                      [&log](const QString& line) { log << line; }};
    const QUrl ad(QStringLiteral("http://ads.example/loop.php?k=T0K3N"));
    OutsideClickGate gate;
    EXPECT_FALSE(gate.OpenOutside(ad, settings));
    gate.UserClicked();
    clock.Advance(OutsideClickGate::kClickMs);
    EXPECT_TRUE(gate.OpenOutside(ad, settings));
    EXPECT_FALSE(gate.OpenOutside(ad, settings)) << "once per click";
    gate.UserClicked();
    clock.Advance(OutsideClickGate::kClickMs + 1);
    EXPECT_FALSE(gate.OpenOutside(ad, settings)) << "a click long past";
    EXPECT_EQ(opened, QStringList{ad.toString()});
    ASSERT_EQ(log.size(), 3);
    for (const QString& line : log) {
        EXPECT_TRUE(line.contains(QStringLiteral("ads.example"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("k=")) || line.contains(QStringLiteral("loop"))) << line.toStdString();
    }
}

}  // namespace
}  // namespace platform
