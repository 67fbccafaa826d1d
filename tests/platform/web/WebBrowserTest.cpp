#include "platform/web/WebBrowser.h"

#include "platform/web/ScriptedWebBrowser.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace platform {
namespace {

class NoEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "platform-web-tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override { SetWebBrowserFactory({}); }
    void TearDown() override { SetWebBrowserFactory({}); }

    WebBrowserSettings Settings() {
        return {QStringLiteral("127.0.0.1:8080"), [this](const QString& address) { opened << address; return true; },
                [this](const QString& line) { log << line; }};
    }

    QWidget owner;
    QStringList opened;
    QStringList log;
};

TEST_F(NoEngine, TheBrowserIsAnEmptyWidgetOfItsOwnerThatLoadsNothingAndReportsNothing) {
    WebBrowser* browser = CreateWebBrowser(&owner, Settings());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->parent(), &owner);
    ASSERT_NE(browser->Widget(), nullptr);
    EXPECT_EQ(browser->Widget()->parentWidget(), &owner);
    EXPECT_TRUE(browser->Widget()->children().isEmpty());

    int reports = 0;
    QObject::connect(browser, &WebBrowser::NavigateComplete2, [&reports] { ++reports; });
    QObject::connect(browser, &WebBrowser::NavigateError, [&reports] { ++reports; });
    EXPECT_FALSE(browser->Navigate(QStringLiteral("http://127.0.0.1:8080/battle/help/")));
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(NoEngine, TheFirstBrowserSinceAnInstallSaysSoOnce) {
    CreateWebBrowser(&owner, Settings());
    CreateWebBrowser(&owner, Settings());
    EXPECT_EQ(log, QStringList{QStringLiteral("no web engine is installed: web pages are not shown")});

    // An installed factory is asked; taking it away again is told again.
    ScriptedWebBrowser::Install();
    WebBrowser* scripted = CreateWebBrowser(&owner, Settings());
    EXPECT_EQ(ScriptedWebBrowser::Made(), QList<ScriptedWebBrowser*>{qobject_cast<ScriptedWebBrowser*>(scripted)});
    SetWebBrowserFactory({});
    CreateWebBrowser(&owner, Settings());
    EXPECT_EQ(log.size(), 2);
}

}  // namespace
}  // namespace platform
